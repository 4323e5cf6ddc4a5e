/*
 * Exercises the bid log file: where it lives, its owner-only mode, UTF-8 appends that keep one
 * line per entry across instances, flattening of line breaks, size-based rotation into numbered
 * files, reading the newest lines across those files, masking of passwords and cookies, and a
 * single report when the file cannot be written. The helpers read raw bytes, read permission bits
 * with stat, and split contents into lines. A Failures object gathers whatever the failure
 * callback receives. Every test works in its own TempDir, so no file carries over from one case to
 * the next.
 */
#include "engine/bidlog/BidLogFile.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

using namespace velmoro;

namespace {

// A file that cannot be opened reads as an empty array, so a missing file compares equal to empty
// content.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Permission bits, or nothing when the file is missing.
std::optional<unsigned> modeOf(const QString& path)
{
    // The empty braces zero every field before stat fills them.
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    // Masking with 07777 drops the file-type bits and keeps the permission, setuid, setgid and
    // sticky bits, so a regular file created as 0600 yields exactly 0600u.
    return st.st_mode & 07777;
}

// The file's lines as written: each one ended by "\n".
QStringList linesOf(const QString& path)
{
    // Splitting "a\nb\n" gives "a", "b" and a final empty element; that empty element is the proof
    // that the last line was ended.
    QStringList lines = QString::fromUtf8(readBytes(path)).split(u'\n');
    // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
    // value; the lines are still returned after a failure.
    EXPECT_EQ(lines.constLast(), QString()) << "the file does not end with a line break: " << path.toStdString();
    // Drops the element after the final break, leaving only the written lines.
    lines.removeLast();
    return lines;
}

// Fixed-width lines so that a size limit is a whole number of lines.
QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << u"line %1"_qs.arg(i, 3, 10, QLatin1Char('0'));
    return lines;
}

// The callback captures this, so a Failures must outlive the BidLogFile that holds its callback.
struct Failures
{
    QStringList messages;
    BidLogFile::FailureFunction callback()
    {
        return [this](const QString& message) { messages << message; };
    }
};

TEST(BidLogFile, LivesBesideTheSettingsFile)
{
    test::TempDir dir;
    // Only the file name changes: velmoro.ini becomes velmoro.log in the same folder.
    EXPECT_EQ(BidLogFile::pathBeside(dir.file(u"velmoro.ini"_qs)), dir.file(u"velmoro.log"_qs));
}

TEST(BidLogFile, FileIsReadableAndWritableByTheUserOnly)
{
    // The log must end up 0600 whether it is created or already exists with a looser or an equal
    // mode, and existing content must survive.
    const struct
    {
        const char* name;
        std::optional<unsigned> existingMode;
    } cases[] = {
        {"new file", std::nullopt},
        {"existing, readable by all", 0644},
        {"existing, writable by all", 0666},
        {"existing, owner only", 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const QString path = dir.file(u"velmoro.log"_qs);
        QByteArray before;
        if (c.existingMode) {
            before = "earlier run\n";
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(before);
            f.close();
            // chmod after writing, so that the starting mode is the case's and not whatever the
            // umask left.
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), *c.existingMode), 0);
        }
        Failures failures;
        BidLogFile log(path, failures.callback());
        log.append(u"入札しました"_qs);
        EXPECT_EQ(modeOf(path), 0600u);
        // The earlier run's bytes come first: opening appends rather than truncates.
        EXPECT_EQ(readBytes(path), before + u"入札しました\n"_qs.toUtf8());
        EXPECT_EQ(failures.messages, QStringList());
    }
}

// The scoped blocks destroy the first instance before the second opens the same path.
TEST(BidLogFile, AppendsAcrossRunsOneUtf8LinePerEntry)
{
    test::TempDir dir;
    const QString path = dir.file(u"velmoro.log"_qs);
    const QStringList firstRun{u"起動しました"_qs, u"b123456789 に 1,000円で入札"_qs};
    const QStringList secondRun{u"起動しました"_qs, u"落札: b123456789"_qs};
    {
        BidLogFile log(path);
        for (const QString& line : firstRun)
            log.append(line);
    }
    {
        BidLogFile log(path);
        // The second instance sees the first run's lines before it adds its own.
        EXPECT_EQ(log.readRecent(10), firstRun);
        for (const QString& line : secondRun)
            log.append(line);
    }
    EXPECT_EQ(readBytes(path), ((firstRun + secondRun).join(u'\n') + u'\n').toUtf8());
}

// Each of \n, \r\n and \r becomes a single space; \r\n gives one space, not two, and a trailing
// break leaves a trailing space.
TEST(BidLogFile, LineBreaksInsideAnEntryKeepItOneLine)
{
    const struct
    {
        QString entry;
        QString line;
    } cases[] = {
        {u"first\nsecond"_qs, u"first second"_qs},
        {u"first\r\nsecond"_qs, u"first second"_qs},
        {u"first\rsecond"_qs, u"first second"_qs},
        {u"ends with a break\n"_qs, u"ends with a break "_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        test::TempDir dir;
        BidLogFile log(dir.file(u"velmoro.log"_qs));
        log.append(c.entry);
        // Writing "next" afterwards shows that the first entry produced no extra line.
        log.append(u"next"_qs);
        EXPECT_EQ(linesOf(log.path()), (QStringList{c.line, u"next"_qs}));
    }
}

TEST(BidLogFile, RotatesBySizeKeepingTheNewestFilesInOrder)
{
    // lineBytes is 8 + 1 = 9, so the 45-byte limit holds exactly five lines.
    const int lineBytes = numberedLines(1).constFirst().size() + 1;
    const int linesPerFile = 5;
    const struct
    {
        int keptFiles;
        int lineCount;
    } cases[] = {
        {3, 4}, // below the limit: no rotation
        {3, 5}, // exactly at the limit: still one file
        {3, 6}, // one line past it
        {3, 15}, // three full files
        {3, 17}, // the oldest lines dropped
        {2, 17},
        {1, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keptFiles << " files, " << c.lineCount << " lines");
        test::TempDir dir;
        const QStringList written = numberedLines(c.lineCount);
        Failures failures;
        {
            BidLogFile log(
                dir.file(u"velmoro.log"_qs), failures.callback(), qint64(linesPerFile) * lineBytes, c.keptFiles);
            for (const QString& line : written)
                log.append(line);
        }
        EXPECT_EQ(failures.messages, QStringList());

        // Line i lands in block i / linesPerFile; the current file holds the last block, ".1" the one before.
        const int lastBlock = (c.lineCount - 1) / linesPerFile;
        // A second instance with no failure callback serves only to name the rotated paths and to
        // read back.
        BidLogFile log(dir.file(u"velmoro.log"_qs), {}, qint64(linesPerFile) * lineBytes, c.keptFiles);
        QStringList kept;
        for (int index = 0; index <= c.keptFiles; ++index) {
            const QString path = log.rotatedPath(index);
            const int block = lastBlock - index;
            SCOPED_TRACE(path.toStdString());
            if (index == c.keptFiles || block < 0) {
                EXPECT_FALSE(QFileInfo::exists(path));
                continue;
            }
            EXPECT_EQ(linesOf(path), written.mid(block * linesPerFile, linesPerFile));
            EXPECT_LE(QFileInfo(path).size(), qint64(linesPerFile) * lineBytes);
            EXPECT_EQ(modeOf(path), 0600u);
            // Prepending keeps kept ordered from oldest to newest, the order readRecent must
            // return.
            kept = linesOf(path) + kept;
        }
        EXPECT_EQ(log.readRecent(1000), kept);
    }
}

TEST(BidLogFile, ReadRecentReturnsTheNewestLinesAcrossRotatedFiles)
{
    test::TempDir dir;
    const QString path = dir.file(u"velmoro.log"_qs);
    const QStringList written = numberedLines(12);
    const qint64 limit = 5 * (written.constFirst().size() + 1);
    {
        BidLogFile log(path, {}, limit);
        for (const QString& line : written)
            log.append(line);
    }
    ASSERT_EQ(linesOf(path).size(), 2) << "the cases below assume 2 lines in the current file, 5 in each older one";

    const BidLogFile log(path, {}, limit);
    // The counts straddle file boundaries: 2 is the whole current file, 3 reaches into ".1", 7
    // ends exactly at its start, and 8 reaches into ".2".
    for (int maxLines : {0, 1, 2, 3, 7, 8, 12, 50}) {
        SCOPED_TRACE(maxLines);
        // mid(12 - n) keeps the last n lines; for n = 0 that is mid(12), empty, and for 50 qMax
        // clamps the start to 0.
        EXPECT_EQ(log.readRecent(maxLines), written.mid(qMax(0, written.size() - maxLines)));
    }
}

TEST(BidLogFile, ReadRecentWithoutAnyFileIsEmpty)
{
    test::TempDir dir;
    // With no file at all, readRecent returns an empty list.
    EXPECT_EQ(BidLogFile(dir.file(u"velmoro.log"_qs)).readRecent(10), QStringList());
}

// Case-insensitive password keys, including ones inside a longer name such as user_password, have
// their value replaced up to "&", ";" or a space, or as a whole quoted value; a cookie header
// loses everything after its colon, even past a flattened line break.
TEST(BidLogFile, PasswordsAndCookiesAreMasked)
{
    const struct
    {
        QString entry;
        QString line;
        QString secret; // must not reach the file
    } cases[] = {
        {u"送信: login=me&Passwd=abc123&.done=x"_qs, u"送信: login=me&Passwd=*****&.done=x"_qs, u"abc123"_qs},
        {u"password=hunter2"_qs, u"password=*****"_qs, u"hunter2"_qs},
        {u"PASSWORD : s3cr3t のあと"_qs, u"PASSWORD : ***** のあと"_qs, u"s3cr3t"_qs},
        {u"user_password=x;y"_qs, u"user_password=*****;y"_qs, u"=x"_qs},
        {u"passwd=\"two words\" end"_qs, u"passwd=***** end"_qs, u"words"_qs},
        {u"Cookie: B=abc; T=def"_qs, u"Cookie: *****"_qs, u"B=abc"_qs},
        {u"set-cookie:Y=xyz; path=/"_qs, u"set-cookie:*****"_qs, u"Y=xyz"_qs},
        {u"GET /\r\nCookie: B=abc\r\nHost: example"_qs, u"GET / Cookie: *****"_qs, u"B=abc"_qs},
        // Nothing to hide: the line stays as it is.
        {u"落札しました b1234567 1,000円"_qs, u"落札しました b1234567 1,000円"_qs, QString()},
        {u"passwordless sign-in"_qs, u"passwordless sign-in"_qs, QString()},
        {u"Cookie:"_qs, u"Cookie:"_qs, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        test::TempDir dir;
        BidLogFile log(dir.file(u"velmoro.log"_qs));
        log.append(c.entry);
        EXPECT_EQ(linesOf(log.path()), QStringList{c.line});
        // An empty secret is skipped, since every byte array contains the empty one.
        if (!c.secret.isEmpty()) {
            EXPECT_FALSE(readBytes(log.path()).contains(c.secret.toUtf8()));
        }
    }
}

// Three paths that cannot be written: the parent is a regular file, the parent is missing, or the
// log itself is a folder. Twenty appends must raise exactly one message naming the path, and
// reading back gives nothing.
TEST(BidLogFile, AnUnwritablePlaceIsReportedOnceAndNeverStopsTheProgram)
{
    const struct
    {
        const char* name;
        // Captureless lambdas convert to this plain function pointer.
        QString (*prepare)(const test::TempDir&); // returns the log path
    } cases[] = {
        {"its folder is a file",
         [](const test::TempDir& dir) {
             // Creates an empty regular file, so that velmoro.ini/velmoro.log has a file where its
             // folder should be.
             QFile file(dir.file(u"velmoro.ini"_qs));
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             return dir.file(u"velmoro.ini/velmoro.log"_qs);
         }},
        {"its folder is missing", [](const test::TempDir& dir) { return dir.file(u"gone/velmoro.log"_qs); }},
        {"the log is a folder",
         [](const test::TempDir& dir) {
             EXPECT_TRUE(QDir().mkpath(dir.file(u"velmoro.log"_qs)));
             return dir.file(u"velmoro.log"_qs);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const QString path = c.prepare(dir);
        Failures failures;
        BidLogFile log(path, failures.callback());
        for (int i = 0; i < 20; ++i)
            log.append(u"入札しました %1"_qs.arg(i));
        // ASSERT, so that constFirst below is never called on an empty list.
        ASSERT_EQ(failures.messages.size(), 1);
        EXPECT_TRUE(failures.messages.constFirst().contains(path)) << failures.messages.constFirst().toStdString();
        EXPECT_EQ(log.readRecent(10), QStringList());
    }
}

} // namespace
