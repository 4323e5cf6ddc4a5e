/*
 * Unit tests for four pieces of the updater. They cover parsing the update info text: program
 * lines, file lines with optional fields, expiry lines and the count of ignored lines. They also
 * cover dotted version comparison, the rules for file names that stay in the program folder, and
 * StagedInstall. StagedInstall checks each staged file's length and SHA-256 and commits a version
 * only when every file passed. Each StagedInstall lives in its own block, so its destructor has
 * run before the folder is inspected.
 */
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

// Lowercase hex SHA-256, the form stage() is given as the expected hash.
QString sha(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

TEST(UpdateInfo, ProgramAndFileLines)
{
    // 64 hex characters is the length of a SHA-256 digest. It is passed uppercased and expected
    // back as h, so the parser stores it lowercased.
    const QString h = QString(64, u'a');
    // Spaces around fields are trimmed, and a third '>' field is dropped. The blank line is not
    // counted as ignored: only five lines are.
    const UpdateInfo info = UpdateInfo::parse(u"1.0>A.exe\r\n"
                                              "  1.1 > B.exe > ignored \r\n"
                                              "\r\n"
                                              "1.1, http://u/x/u1 ,sha256="_qs
                                              + h.toUpper()
                                              + u"\n"
                                                "1.1,http://u/u2, length=12 ,path=lib/u2,later=x\n"
                                                ">no version\n"
                                                ",nothing\n"
                                                "garbage line\n"
                                                "1.x>not a version\n"
                                                "expires=2030-01-02T03:04:05Z\n"
                                                "expires=2029-01-02T03:04:05Z\n"
                                                "expires=2028-01-02T03:04:05\n"_qs);
    EXPECT_EQ(info.newest(), u"1.1"_qs);
    EXPECT_EQ(info.programFile(u"1.0"_qs), u"A.exe"_qs);
    EXPECT_EQ(info.programFile(u"1.1"_qs), u"B.exe"_qs);
    const auto files = info.files(u"1.1"_qs);
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].url, u"http://u/x/u1"_qs);
    EXPECT_EQ(files[0].sha256, h);
    // An absent length reads as -1 and an absent path as empty.
    EXPECT_EQ(files[0].length, -1);
    EXPECT_EQ(files[0].path, u""_qs);
    EXPECT_EQ(files[1].url, u"http://u/u2"_qs);
    EXPECT_EQ(files[1].sha256, u""_qs);
    EXPECT_EQ(files[1].length, 12);
    // The unknown key "later=x" is skipped without making the whole line ignored.
    EXPECT_EQ(files[1].path, u"lib/u2"_qs);
    // Version 1.0 has a program line but no file lines, so it has no files.
    EXPECT_TRUE(info.files(u"1.0"_qs).isEmpty());
    // The earliest UTC expiry counts; one without a zone is no expiry.
    EXPECT_EQ(info.expires(), QDateTime(QDate(2029, 1, 2), QTime(3, 4, 5), Qt::UTC));
    // ">no version", ",nothing", "garbage line", "1.x>…", the expiry without a zone
    EXPECT_EQ(info.ignoredLineCount(), 5);
}

TEST(UpdateInfo, NewestByNumbers)
{
    // Parts are compared as numbers, so 10 is greater than 9.
    EXPECT_EQ(UpdateInfo::parse(u"1.10>a\n1.9>b\n"_qs).newest(), u"1.10"_qs);
    EXPECT_EQ(UpdateInfo::parse(u"2.0,http://x/f\n1.9>b\n"_qs).newest(), u"2.0"_qs); // file lines count too
    // "9.9z" is not a version, so its line is ignored and 1.0 is the newest.
    EXPECT_EQ(UpdateInfo::parse(u"9.9z>a\n1.0>b\n"_qs).newest(), u"1.0"_qs);
    EXPECT_EQ(UpdateInfo::parse(u""_qs).newest(), u""_qs);
    struct Case
    {
        QString candidate;
        QString than;
        bool newer;
    };
    // A valid version beats an empty or malformed one, and a malformed one is never newer. A
    // leading zero is read numerically, so 01 is 1, while an empty part, a suffix or a leading
    // space makes the string malformed.
    const Case cases[] = {
        {u"1.2"_qs, u"1.1"_qs, true},
        {u"1.10"_qs, u"1.9"_qs, true},
        {u"1.9"_qs, u"1.10"_qs, false},
        {u"2"_qs, u"1.99.99"_qs, true},
        {u"1.1"_qs, u"1.1"_qs, false},
        {u"1.1.0"_qs, u"1.1"_qs, false}, // a missing part is 0
        {u"1.1"_qs, u"1.1.0"_qs, false},
        {u"1.1.1"_qs, u"1.1"_qs, true},
        {u"01.2"_qs, u"1.1"_qs, true},
        {u"1.1"_qs, u""_qs, true},
        {u"1.1"_qs, u"beta"_qs, true},
        {u"beta"_qs, u"1.1"_qs, false},
        {u"1..2"_qs, u"1.1"_qs, false},
        {u"1.2-rc"_qs, u"1.1"_qs, false},
        {u" 1.2"_qs, u"1.1"_qs, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateInfo::isNewer(c.candidate, c.than), c.newer)
            << c.candidate.toStdString() << " vs " << c.than.toStdString();
}

TEST(UpdateFiles, FileNamesThatStayInTheProgramFolder)
{
    // A trailing space is trimmed, and the name is the part after the last '/'.
    EXPECT_EQ(UpdateFiles::fileNameOfURL(u"http://h/dl/Velmoro "_qs), u"Velmoro"_qs);
    EXPECT_EQ(UpdateFiles::fileNameOfURL(u"plain.bin"_qs), u"plain.bin"_qs);
    EXPECT_EQ(UpdateFiles::fileNameOfURL(u""_qs), u""_qs);
    // A URL ending in '/' yields an empty name.
    EXPECT_EQ(UpdateFiles::fileNameOfURL(u"http://h/dir/"_qs), u""_qs);
    // Rejected: empty names, "." and "..", any name with a slash or backslash, and names with
    // control characters. "..x" below passes because it merely starts with dots.
    for (const QString& bad : {u""_qs, u"."_qs, u".."_qs, u"..\\x"_qs, u"a/b"_qs, u"tab\there"_qs, u"nl\n"_qs})
        EXPECT_FALSE(UpdateFiles::isPlainFileName(bad)) << bad.toStdString();
    for (const QString& good : {u"Velmoro"_qs, u"..x"_qs, u"a b.exe"_qs, u"ファイル.dat"_qs})
        EXPECT_TRUE(UpdateFiles::isPlainFileName(good)) << good.toStdString();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // "<missing>" keeps a missing file from comparing equal to empty content.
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
        ASSERT_TRUE(install.isReady()) << install.error().toStdString();
        EXPECT_TRUE(install.stage(u"a.bin"_qs, "new a", 5, sha("new a")));
        EXPECT_FALSE(install.stage(u"b.bin"_qs, "new b", 5, sha("something else")));
        // One failed stage earlier makes the commit fail, even though a.bin was staged correctly.
        EXPECT_FALSE(install.commit(u"1.1"_qs, program + u"/velmoro.ini"_qs)); // one bad file spoils the version
        EXPECT_TRUE(install.error().contains(u"mismatch"_qs));
        EXPECT_EQ(install.lastRefusal(), StagedInstall::Refusal::Hash);
    }
    // The refused install left the old file as it was, and never created b.bin.
    EXPECT_EQ(readAll(program + u"/a.bin"_qs), QByteArray("old a"));
    EXPECT_FALSE(QFile::exists(program + u"/b.bin"_qs));

    {
        StagedInstall install(program);
        // An empty expected hash is refused as a hash refusal, not accepted.
        EXPECT_FALSE(install.stage(u"a.bin"_qs, "new a", 5, QString())); // no hash, no install
        EXPECT_EQ(install.lastRefusal(), StagedInstall::Refusal::Hash);
    }
    // A declared length of 4 or 6 against 5 actual bytes is refused as Length, whether it is too
    // short or too long.
    for (const qint64 length : {4, 6}) {
        StagedInstall install(program);
        EXPECT_FALSE(install.stage(u"a.bin"_qs, "new a", length, sha("new a")));
        EXPECT_EQ(install.lastRefusal(), StagedInstall::Refusal::Length);
    }
    EXPECT_EQ(readAll(program + u"/a.bin"_qs), QByteArray("old a"));
    {
        StagedInstall install(program);
        ASSERT_TRUE(install.stage(u"a.bin"_qs, "new a", 5, sha("new a")));
        // The nested path lib/b.bin must land in a lib folder that does not exist before the
        // commit.
        ASSERT_TRUE(install.stage(u"lib/b.bin"_qs, "new b", 5, sha("new b")));
        ASSERT_TRUE(install.commit(u"1.1"_qs, program + u"/velmoro.ini"_qs)) << install.error().toStdString();
        EXPECT_EQ(install.lastRefusal(), StagedInstall::Refusal::None);
    }
    EXPECT_EQ(readAll(program + u"/a.bin"_qs), QByteArray("new a"));
    EXPECT_EQ(readAll(program + u"/lib/b.bin"_qs), QByteArray("new b"));
    // Staged files are installed executable, even the one under lib.
    EXPECT_TRUE(QFileInfo(program + u"/lib/b.bin"_qs).isExecutable());
    // The commit writes the committed version into the settings file it is given.
    EXPECT_EQ(readAll(program + u"/velmoro.ini"_qs).contains("version=1.1"), true);
    // No work folder or lock is left behind.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{u"app"_qs});
}

} // namespace
