#include "updater/UpdateInfo.h"
#include "support/TempDir.h"
#include "updater/StagedInstall.h"
#include "updater/UpdateFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

QString sha(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

TEST(UpdateInfo, ProgramAndFileLines)
{
    const QString h = QString(64, u'a');
    const UpdateInfo info = UpdateInfo::Parse(u"1.0>A.exe\r\n"
                                              "  1.1 > B.exe > ignored \r\n"
                                              "\r\n"
                                              "1.1, http://u/x/u1 ,sha256="_qs
                                              + h.toUpper()
                                              + u"\n"
                                                "1.1,http://u/u2\n"
                                                ">no version\n"
                                                ",nothing\n"
                                                "garbage line\n"_qs);
    EXPECT_EQ(info.Newest(), u"1.1"_qs);
    EXPECT_EQ(info.ProgramFile(u"1.0"_qs), u"A.exe"_qs);
    EXPECT_EQ(info.ProgramFile(u"1.1"_qs), u"B.exe"_qs);
    const auto files = info.Files(u"1.1"_qs);
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].url, u"http://u/x/u1"_qs);
    EXPECT_EQ(files[0].sha256, h);
    EXPECT_EQ(files[1].url, u"http://u/u2"_qs);
    EXPECT_EQ(files[1].sha256, u""_qs);
    EXPECT_TRUE(info.Files(u"1.0"_qs).isEmpty());
    EXPECT_EQ(info.IgnoredLineCount(), 3); // ">no version", ",nothing", "garbage line"
}

TEST(UpdateInfo, NewestByCodeUnits)
{
    EXPECT_EQ(UpdateInfo::Parse(u"1.10>a\n1.9>b\n"_qs).Newest(), u"1.9"_qs);
    EXPECT_EQ(UpdateInfo::Parse(u"2.0,http://x/f\n1.9>b\n"_qs).Newest(), u"2.0"_qs); // file lines count too
    EXPECT_EQ(UpdateInfo::Parse(u""_qs).Newest(), u""_qs);
    EXPECT_TRUE(UpdateInfo::IsNewer(u"1.2"_qs, u"1.1"_qs));
    EXPECT_FALSE(UpdateInfo::IsNewer(u"1.10"_qs, u"1.9"_qs));
}

TEST(UpdateFiles, FileNamesThatStayInTheProgramFolder)
{
    EXPECT_EQ(UpdateFiles::FileNameOfURL(u"http://h/dl/Velmoro "_qs), u"Velmoro"_qs);
    EXPECT_EQ(UpdateFiles::FileNameOfURL(u"plain.bin"_qs), u"plain.bin"_qs);
    EXPECT_EQ(UpdateFiles::FileNameOfURL(u""_qs), u""_qs);
    EXPECT_EQ(UpdateFiles::FileNameOfURL(u"http://h/dir/"_qs), u""_qs);
    for (const QString& bad : {u""_qs, u"."_qs, u".."_qs, u"..\\x"_qs, u"a/b"_qs, u"tab\there"_qs, u"nl\n"_qs})
        EXPECT_FALSE(UpdateFiles::IsPlainFileName(bad)) << bad.toStdString();
    for (const QString& good : {u"Velmoro"_qs, u"..x"_qs, u"a b.exe"_qs, u"ファイル.dat"_qs})
        EXPECT_TRUE(UpdateFiles::IsPlainFileName(good)) << good.toStdString();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(StagedInstall, AllFilesOrNone)
{
    test::TempDir root;
    const QString program = root.file(u"app"_qs);
    ASSERT_TRUE(QDir().mkpath(program));
    QFile old(program + u"/a.bin"_qs);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old a");
    old.close();

    {
        StagedInstall install(program);
        ASSERT_TRUE(install.IsReady()) << install.Error().toStdString();
        EXPECT_TRUE(install.Stage(u"a.bin"_qs, "new a", sha("new a")));
        EXPECT_FALSE(install.Stage(u"b.bin"_qs, "new b", sha("something else")));
        EXPECT_FALSE(install.Commit()); // one bad file spoils the version
        EXPECT_TRUE(install.Error().contains(u"mismatch"_qs));
        EXPECT_TRUE(install.FailedVerification());
    }
    EXPECT_EQ(readAll(program + u"/a.bin"_qs), QByteArray("old a"));
    EXPECT_FALSE(QFile::exists(program + u"/b.bin"_qs));

    {
        StagedInstall install(program);
        EXPECT_FALSE(install.Stage(u"a.bin"_qs, "new a", QString())); // no hash, no install
        EXPECT_TRUE(install.FailedVerification());
    }
    {
        StagedInstall install(program);
        ASSERT_TRUE(install.Stage(u"a.bin"_qs, "new a", sha("new a")));
        ASSERT_TRUE(install.Stage(u"b.bin"_qs, "new b", sha("new b")));
        ASSERT_TRUE(install.Commit()) << install.Error().toStdString();
        EXPECT_FALSE(install.FailedVerification());
    }
    EXPECT_EQ(readAll(program + u"/a.bin"_qs), QByteArray("new a"));
    EXPECT_EQ(readAll(program + u"/b.bin"_qs), QByteArray("new b"));
    EXPECT_TRUE(QFileInfo(program + u"/b.bin"_qs).isExecutable());
    // No staging folders are left behind.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{u"app"_qs});
}

} // namespace
