/*
 * Checks the ini functions on files in a temporary folder: reading one value or a whole section,
 * writing a value and deleting a key. The tests write raw bytes, call the functions and compare
 * the exact bytes that come back. This pins down the file format: cp932 text, CRLF line ends,
 * owner-only permissions on creation, and matching of section and key names without regard to
 * case. Every edit must leave all other lines untouched, even in damaged files. A forked child
 * without read rights checks that an unreadable file is refused and not overwritten.
 */
#include "common/IniFile.h"
#include "common/TextCodec.h"
#include "support/RandomText.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

using namespace velmoro;
using namespace velmoro::IniFile;

namespace {

// Returns empty bytes when the file cannot be opened.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(IniFile, MissingFileReadsEmpty)
{
    test::TempDir dir;
    EXPECT_EQ(getIniValue(u"Application Setting"_qs, u"version"_qs, dir.file(u"velmoro.ini"_qs)), QString());
    // keys starts non-empty so the test can show that getIniSection clears it even when it returns
    // false.
    QStringList keys{u"stale"_qs}, values{u"stale"_qs};
    EXPECT_FALSE(getIniSection(u"AuctionID"_qs, dir.file(u"velmoro.ini"_qs), keys, values));
    EXPECT_TRUE(keys.isEmpty());
}

TEST(IniFile, WriteCreatesFileOwnerOnlyWithCrLf)
{
    test::TempDir dir;
    const QString path = dir.file(u"velmoro.ini"_qs);
    ASSERT_TRUE(setIniValue(u"Application Setting"_qs, u"version"_qs, u"1.2.3"_qs, path));
    EXPECT_EQ(readBytes(path), QByteArray("[Application Setting]\r\nversion=1.2.3\r\n"));
    EXPECT_EQ(getIniValue(u"application setting"_qs, u"VERSION"_qs, path), u"1.2.3"_qs);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Only the permission bits are compared: read and write for the owner, nothing for the group
    // or others.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(IniFile, JapaneseKeysAndValuesRoundTripInShiftJis)
{
    test::TempDir dir;
    const QString path = dir.file(u"velmoro.ini"_qs);
    ASSERT_TRUE(setIniValue(u"グループ"_qs, u"設定価格"_qs, u"１，０００円～"_qs, path));
    ASSERT_TRUE(setIniValue(u"グループ"_qs, u"b123456789"_qs, u"入札,一発,15"_qs, path));
    // The bytes on disk are the cp932 encoding of the whole line.
    EXPECT_TRUE(readBytes(path).contains(TextCodec::toCp932(u"設定価格=１，０００円～"_qs)));
    EXPECT_EQ(getIniValue(u"グループ"_qs, u"設定価格"_qs, path), u"１，０００円～"_qs);
    QStringList keys, values;
    ASSERT_TRUE(getIniSection(u"グループ"_qs, path, keys, values));
    EXPECT_EQ(keys, (QStringList{u"設定価格"_qs, u"b123456789"_qs}));
    EXPECT_EQ(values, (QStringList{u"１，０００円～"_qs, u"入札,一発,15"_qs}));
}

TEST(IniFile, SectionParsingAndUpdatesInPlace)
{
    test::TempDir dir;
    const QString path = dir.file(u"velmoro.ini"_qs);
    // The section holds a blank line, a line with no "=" and a key with spaces around "=".
    writeBytes(path, "[Other]\r\nx=0\r\n\r\n[AuctionID]\r\na=1\r\n\r\nb\r\nc = 3\r\n\r\n[Last]\r\nz=9\r\n");
    QStringList keys, values;
    ASSERT_TRUE(getIniSection(u"auctionid"_qs, path, keys, values));
    EXPECT_EQ(keys, (QStringList{u"a"_qs, u"b"_qs, u"c"_qs}));
    // A line without "=" reads as its own key and its own value, and the spaces around "=" are
    // trimmed.
    EXPECT_EQ(values, (QStringList{u"1"_qs, u"b"_qs, u"3"_qs}));

    ASSERT_TRUE(setIniValue(u"AuctionID"_qs, u"A"_qs, u"10"_qs, path)); // same key, other case: in place
    ASSERT_TRUE(setIniValue(u"AuctionID"_qs, u"d"_qs, u"4"_qs, path)); // new key: end of its section
    ASSERT_TRUE(deleteIniKey(u"AuctionID"_qs, u"c"_qs, path));
    // The key A keeps the first line and takes the caller's spelling. The new d goes after the
    // section's last entry and before the blank line ahead of [Last], and the line for c is gone.
    EXPECT_EQ(readBytes(path),
              QByteArray("[Other]\r\nx=0\r\n\r\n[AuctionID]\r\nA=10\r\n\r\nb\r\nd=4\r\n\r\n[Last]\r\nz=9\r\n"));
    EXPECT_EQ(getIniValue(u"AuctionID"_qs, u"c"_qs, path), QString());
    EXPECT_EQ(getIniValue(u"Last"_qs, u"z"_qs, path), u"9"_qs);
    // Deleting an absent key still reports success.
    EXPECT_TRUE(deleteIniKey(u"AuctionID"_qs, u"absent"_qs, path));
}

TEST(IniFile, ReadCutsToTheBufferWithoutSplittingACharacter)
{
    test::TempDir dir;
    const QString path = dir.file(u"velmoro.ini"_qs);
    ASSERT_TRUE(setIniValue(u"S"_qs, u"k"_qs, QString(3000, u'x'), path));
    // The buffer size counts a terminating byte, so a buffer of 2048 yields at most 2047
    // characters.
    EXPECT_EQ(getIniValue(u"S"_qs, u"k"_qs, path, 2048).size(), 2047);
    ASSERT_TRUE(setIniValue(u"S"_qs, u"j"_qs, u"x"_qs + QString(10, u'漢'), path));
    EXPECT_EQ(getIniValue(u"S"_qs, u"j"_qs, path, 5), u"x漢"_qs); // 1 + 2 bytes fit in 4, not 1 + 4
}

TEST(IniFile, RefusesEntriesThatWouldInjectLines)
{
    test::TempDir dir;
    const QString path = dir.file(u"velmoro.ini"_qs);
    ASSERT_TRUE(setIniValue(u"AuctionID"_qs, u"a1"_qs, u"1"_qs, path));
    const QByteArray before = readBytes(path);
    // A line break in a value, "=" in a key, "]" in a section name or an empty key would each add
    // or corrupt a line, so each is refused and the file's bytes stay as they were.
    EXPECT_FALSE(setIniValue(u"AuctionID"_qs, u"x"_qs, u"1\r\n[Application Setting]\r\nProxy=evil"_qs, path));
    EXPECT_FALSE(setIniValue(u"AuctionID"_qs, u"k=v"_qs, u"1"_qs, path));
    EXPECT_FALSE(setIniValue(u"A]B"_qs, u"k"_qs, u"1"_qs, path));
    EXPECT_FALSE(setIniValue(u"AuctionID"_qs, u""_qs, u"1"_qs, path));
    EXPECT_EQ(readBytes(path), before);
}

TEST(IniFile, DamagedFileReadsWhatItCanAndSurvivesWrites)
{
    test::TempDir dir;
    const QString path = dir.file(u"velmoro.ini"_qs);
    // A broken Shift_JIS line, a line without "=", a section without closing bracket, LF-only ends.
    static const char damaged[] = "garbage\x81\n[AuctionID]\nbad\xff\xfe=\x82\nok=1\n[broken\nnot ini at all\n";
    writeBytes(path, QByteArray(damaged, sizeof damaged - 1));
    EXPECT_EQ(getIniValue(u"AuctionID"_qs, u"ok"_qs, path), u"1"_qs);
    ASSERT_TRUE(setIniValue(u"AuctionID"_qs, u"ok"_qs, u"2"_qs, path));
    const QByteArray after = readBytes(path);
    // Lines the reader could not use come back byte for byte; only their line ends change to CRLF.
    EXPECT_TRUE(after.contains("garbage\x81\r\n"));
    EXPECT_TRUE(after.contains("bad\xff\xfe=\x82\r\n"));
    EXPECT_TRUE(after.contains("[broken\r\nnot ini at all\r\n"));
    EXPECT_EQ(getIniValue(u"AuctionID"_qs, u"ok"_qs, path), u"2"_qs);
}

TEST(IniFile, QuotedValuesReadWithoutTheirQuotes)
{
    test::TempDir dir;
    const QString path = dir.file(u"velmoro.ini"_qs);
    writeBytes(path, "[S]\r\na=\"quoted\"\r\nb='single'\r\nc=\"half\r\n");
    EXPECT_EQ(getIniValue(u"S"_qs, u"a"_qs, path), u"quoted"_qs);
    EXPECT_EQ(getIniValue(u"S"_qs, u"b"_qs, path), u"single"_qs);
    // A value loses its quotes only when it starts and ends with the same mark; a lone opening
    // quote stays.
    EXPECT_EQ(getIniValue(u"S"_qs, u"c"_qs, path), u"\"half"_qs);
}

} // namespace

namespace {

TEST(IniFile, RandomBytesNeverBreakReadsOrWrites)
{
    // The fixed seed makes the random bytes the same on every run.
    velmoro::test::RandomText random(99);
    for (int round = 0; round < 100; ++round) {
        test::TempDir dir;
        const QString path = dir.file(u"velmoro.ini"_qs);
        // Up to 399 random bytes, then a real AuctionID header, then up to 49 more bytes, so the
        // section exists but may hold junk.
        QByteArray junk = random.bytes(static_cast<int>(random.next() % 400));
        junk += "\r\n[AuctionID]\r\n";
        junk += random.bytes(static_cast<int>(random.next() % 50));
        writeBytes(path, junk);
        QStringList keys, values;
        // The result is ignored, because this read only has to survive the junk.
        getIniSection(u"AuctionID"_qs, path, keys, values);
        ASSERT_TRUE(setIniValue(u"AuctionID"_qs, u"b123"_qs, u"1000"_qs, path));
        EXPECT_EQ(getIniValue(u"AuctionID"_qs, u"b123"_qs, path), u"1000"_qs);
        // Everything that was there before is still there.
        const QByteArray after = readBytes(path);
        for (const QByteArray& line : junk.split('\n')) {
            QByteArray kept = line;
            // The trailing CR is dropped before the search because the rewrite ends every line
            // with CRLF while a junk line may end with LF only.
            if (kept.endsWith('\r'))
                kept.chop(1);
            EXPECT_TRUE(after.contains(kept)) << "lost a line of the damaged file";
        }
    }
}

} // namespace

namespace {

struct ChildOutcome
{
    // written is true only if the last byte the child sent was '1'; log holds what the child
    // logged through Qt's message handler.
    bool written = false;
    QString log;
};

// Runs change in a child process that cannot read the settings file: as the unprivileged user when
// the suite runs as root (root reads any file), else as this user. Returns what it reported.
ChildOutcome changeAsReaderWithoutRights(const std::function<bool()>& change)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    // The child writes its log lines and then one result byte, '1' or '0', into the pipe; the
    // parent reads until the pipe closes.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // As root, the child drops to gid and uid 65534 before anything else. If that fails it
        // exits with status 2 and sends nothing, which the parent reads as not written.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        // Static so that the captureless lambda handed to qInstallMessageHandler can reach the
        // pipe.
        static int out = -1;
        out = fds[1];
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            const QByteArray line = message.toUtf8() + '\n';
            [[maybe_unused]] const auto n = ::write(out, line.constData(), static_cast<size_t>(line.size()));
        });
        const char result = change() ? '1' : '0';
        [[maybe_unused]] const auto n = ::write(out, &result, 1);
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray bytes;
    char buffer[4096];
    // Reading stops at end of file, which can only come once the child exits, because the parent
    // closed its own write end just before.
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ChildOutcome outcome;
    // The last byte is the result and is cut from the log; with no bytes at all, written stays
    // false and the log stays empty.
    outcome.written = bytes.endsWith('1');
    outcome.log = QString::fromUtf8(bytes.chopped(bytes.isEmpty() ? 0 : 1));
    return outcome;
}

// A settings file that exists but cannot be read must never be taken as empty: the next write would
// replace the password, the hosts and every registration by one key.
TEST(IniFile, AnUnreadableFileIsNeverWrittenOver)
{
    const QByteArray original = "[Application Setting]\r\nLoginID=user\r\nEncodedPasswd=abc\r\n[AuctionID]\r\nb1=1\r\n";
    const struct
    {
        const char* what;
        std::function<bool(const QString&)> change;
    } cases[] = {
        {"write a value",
         [](const QString& p) { return setIniValue(u"Application Setting"_qs, u"Proxy"_qs, u"x"_qs, p); }},
        {"delete a key", [](const QString& p) { return deleteIniKey(u"AuctionID"_qs, u"b1"_qs, p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        // The folder stays writable to the reader, so only the read stands in the way.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        const QString path = dir.file(u"velmoro.ini"_qs);
        writeBytes(path, original);
        // Mode 0 takes every right away from the file, so the child cannot read it, although the
        // folder would let it replace the file.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
        const ChildOutcome outcome = changeAsReaderWithoutRights([&] { return c.change(path); });
        EXPECT_FALSE(outcome.written);
        // The refusal's log must name the file and say that nothing is written over it.
        EXPECT_TRUE(outcome.log.contains(path + u" exists but cannot be read"_qs)) << outcome.log.toStdString();
        EXPECT_TRUE(outcome.log.contains(u"nothing is written over it"_qs)) << outcome.log.toStdString();
        // Rights are restored so the parent can read the file and check that its content is
        // unchanged.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        EXPECT_EQ(readBytes(path), original);
    }
}

} // namespace
