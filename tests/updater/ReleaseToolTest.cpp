// velmoro-release as the release maker runs it: a key pair, a signed info, its check.
#include "support/TempDir.h"

#include "common/AtomicFile.h"
#include "updater/ReleaseKey.h"
#include "updater/UpdateInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

struct ToolRun
{
    int exitCode = -1;
    QString output;
};

// Runs velmoro-release from the test binary's folder, with stdout and stderr merged into output. A
// timeout or an abnormal exit reports -1.
ToolRun tool(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationDirPath() + u"/velmoro-release"_qs, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ReleaseTool, MakesAKeyPairAndSignsWhatTheUpdaterAccepts)
{
    test::TempDir dir;
    const QString pub = dir.file(u"release.pub"_qs);
    const QString secret = dir.file(u"release.secret"_qs);
    ASSERT_EQ(tool({u"keygen"_qs, pub, secret}).exitCode, 0);
    // Masking the group and other read bits must leave no bits set, so the secret key is readable
    // by its owner alone.
    EXPECT_EQ(QFile::permissions(secret) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // An existing key is never overwritten.
    const QByteArray secretBefore = readAll(secret);
    // A second keygen on the same paths must fail and leave the secret's bytes unchanged.
    EXPECT_NE(tool({u"keygen"_qs, pub, secret}).exitCode, 0);
    EXPECT_EQ(readAll(secret), secretBefore);

    const QString release = dir.file(u"release"_qs);
    ASSERT_TRUE(QDir().mkpath(release + u"/lib"_qs));
    ASSERT_TRUE(AtomicFile::write(release + u"/Velmoro"_qs, "program 2.0", 0755));
    ASSERT_TRUE(AtomicFile::write(release + u"/lib/libx.so.1"_qs, "library 2.0", 0644));
    // Each line is a program line "version>program" or a file line "version,url[,key=value]". The
    // path= key makes the tool read release/lib/libx.so.1.
    ASSERT_TRUE(AtomicFile::write(dir.file(u"info.txt"_qs),
                                  "1.0>Velmoro\n2.0>Velmoro\n2.0,https://u/2.0/Velmoro\n"
                                  "2.0,https://u/2.0/libx.so.1,path=lib/libx.so.1\n",
                                  0644));
    const QString out = dir.file(u"out"_qs);
    // The final "10" shows up below as the info's expiry, about ten days ahead.
    const ToolRun signing = tool({u"sign"_qs, secret, dir.file(u"info.txt"_qs), release, out, u"10"_qs});
    ASSERT_EQ(signing.exitCode, 0) << signing.output.toStdString();
    const QByteArray info = readAll(out + u"/info"_qs);
    const QByteArray signature = readAll(out + u"/info.sig"_qs);

    const UpdateInfo parsed = UpdateInfo::parse(QString::fromUtf8(info));
    ASSERT_EQ(parsed.files(u"2.0"_qs).size(), 2);
    // 11 is the byte length of "library 2.0", the content of libx.so.1.
    EXPECT_EQ(parsed.files(u"2.0"_qs)[1].length, 11);
    const qint64 daysLeft = QDateTime::currentDateTimeUtc().daysTo(parsed.expires());
    // Either 9 or 10 whole days is accepted for the 10-day expiry.
    EXPECT_TRUE(daysLeft == 9 || daysLeft == 10) << daysLeft;

    // The key line of the public file is what a build is given.
    QString keyLine;
    // The last line that is neither a '#' comment nor empty is taken as the key.
    for (const QByteArray& line : readAll(pub).split('\n')) {
        if (!line.startsWith('#') && !line.isEmpty())
            keyLine = QString::fromLatin1(line);
    }
    const ReleaseKey key = ReleaseKey::fromText(keyLine);
    ASSERT_FALSE(key.isEmpty());
    EXPECT_TRUE(key.verifies(info, signature));
    EXPECT_EQ(tool({u"verify"_qs, pub, out + u"/info"_qs, out + u"/info.sig"_qs}).exitCode, 0);

    // Appending a line changes the signed bytes, so verify must now fail.
    ASSERT_TRUE(AtomicFile::write(out + u"/info"_qs, info + "2.0,https://evil/x\r\n", 0644));
    EXPECT_NE(tool({u"verify"_qs, pub, out + u"/info"_qs, out + u"/info.sig"_qs}).exitCode, 0);
    // The public half signs nothing; a release file that is missing stops the signing.
    EXPECT_NE(tool({u"sign"_qs, pub, dir.file(u"info.txt"_qs), release, dir.file(u"out2"_qs)}).exitCode, 0);
    ASSERT_TRUE(QFile::remove(release + u"/lib/libx.so.1"_qs));
    // With lib/libx.so.1 removed, sign must fail without writing out3/info.sig.
    EXPECT_NE(tool({u"sign"_qs, secret, dir.file(u"info.txt"_qs), release, dir.file(u"out3"_qs)}).exitCode, 0);
    EXPECT_FALSE(QFile::exists(dir.file(u"out3/info.sig"_qs)));
}

} // namespace
