// The release maker's signing and the updater's checks of what it signed.
#include "support/TempDir.h"

#include "common/AtomicFile.h"
#include "common/ProgramFolderPath.h"
#include "tools/release/InfoFiller.h"
#include "tools/release/ReleaseSigning.h"
#include "updater/ReleaseKey.h"
#include "updater/UpdateInfo.h"
#include "updater/UpdateUrlPolicy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace velmoro;
using velmoro::release::InfoFiller;
using velmoro::release::ReleaseSigning;

namespace {

// ReleaseKey reads the Base64 text of the raw public key bytes.
ReleaseKey keyOf(const QByteArray& publicKey)
{
    return ReleaseKey::fromText(QString::fromLatin1(publicKey.toBase64()));
}

TEST(ReleaseKey, OnlyTheKeysOwnSignatureOverTheExactBytesHolds)
{
    const auto pair = ReleaseSigning::generate();
    const auto other = ReleaseSigning::generate();
    const QByteArray text = "1.1>Velmoro\r\n1.1,https://u/Velmoro,sha256=00,length=1\r\n";
    const QByteArray signature = ReleaseSigning::sign(pair.secretKey, text);
    const ReleaseKey key = keyOf(pair.publicKey);
    ASSERT_FALSE(key.isEmpty());
    EXPECT_TRUE(key.verifies(text, signature));
    // Whitespace and a line break around the signature text are accepted.
    EXPECT_TRUE(key.verifies(text, "  " + signature.trimmed() + "\r\n"));
    // The low bit is flipped in the first, middle and last byte; each change must break the
    // signature.
    for (qsizetype at : {qsizetype(0), text.size() / 2, text.size() - 1}) {
        QByteArray changed = text;
        changed[at] = static_cast<char>(changed.at(at) ^ 0x01);
        EXPECT_FALSE(key.verifies(changed, signature)) << at;
    }
    EXPECT_FALSE(key.verifies(text + " ", signature));
    EXPECT_FALSE(key.verifies(text, ReleaseSigning::sign(other.secretKey, text)));
    EXPECT_FALSE(key.verifies(text, ""));
    EXPECT_FALSE(key.verifies(text, "not base64 at all!"));
    // A Base64 text of only part of the signature must fail too.
    EXPECT_FALSE(key.verifies(text, signature.left(40).toBase64()));
    // A default-constructed key is empty and verifies nothing.
    EXPECT_FALSE(ReleaseKey().verifies(text, signature));
}

TEST(ReleaseKey, KeyFilesAndBuiltInText)
{
    const auto pair = ReleaseSigning::generate();
    // Each key survives the round trip through its file text.
    EXPECT_EQ(ReleaseSigning::publicKeyFromFileText(ReleaseSigning::publicKeyFileText(pair.publicKey)), pair.publicKey);
    EXPECT_EQ(ReleaseSigning::secretKeyFromFileText(ReleaseSigning::secretKeyFileText(pair.secretKey)), pair.secretKey);
    // A public key file is no secret key and the other way round.
    EXPECT_FALSE(ReleaseSigning::secretKeyFromFileText(ReleaseSigning::publicKeyFileText(pair.publicKey)));
    EXPECT_FALSE(ReleaseSigning::publicKeyFromFileText(ReleaseSigning::secretKeyFileText(pair.secretKey)));
    // Empty text, text too short, and the Base64 of a secret key are all refused as a public key.
    for (const QString& bad : {u""_qs, u"abc"_qs, QString::fromLatin1(pair.secretKey.toBase64())})
        EXPECT_TRUE(ReleaseKey::fromText(bad).isEmpty()) << bad.toStdString();

    // The test key file named at build time must parse as a public key.
    QFile testKey(QStringLiteral(VELMORO_TEST_RELEASE_PUBLIC_KEY_FILE));
    ASSERT_TRUE(testKey.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ReleaseSigning::publicKeyFromFileText(testKey.readAll()));
}

// Lowercase hex SHA-256, the form the filled info lines carry.
QString sha(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

TEST(InfoFiller, FillsTheNewestVersionsFilesAndOneExpiry)
{
    test::TempDir release;
    ASSERT_TRUE(AtomicFile::write(release.file(u"Velmoro"_qs), "program", 0755));
    ASSERT_TRUE(QDir().mkpath(release.file(u"lib"_qs)));
    ASSERT_TRUE(AtomicFile::write(release.file(u"lib/libx.so.1"_qs), "library bytes", 0644));
    // Mixed line endings, a stale hash, a file with path= and an old expires line; only the 1.10
    // lines are the newest version.
    const QString text = u"1.9>Velmoro\n"
                         "1.9,https://u/1.9/Velmoro,sha256=stale\n"
                         "1.10>Velmoro\r\n"
                         "1.10,https://u/1.10/Velmoro,sha256=stale,length=1\r\n"
                         "1.10,https://u/1.10/libx.so.1,path=lib/libx.so.1\n"
                         "expires=2000-01-01T00:00:00Z\n"_qs;
    // The filler writes this single expires line in place of the old one.
    const QDateTime expires(QDate(2031, 2, 3), QTime(4, 5, 6), Qt::UTC);
    const auto filled = InfoFiller::fill(text, release.path(), expires);
    ASSERT_EQ(filled.error, u""_qs);
    // Every line ends in CRLF afterwards. The 1.9 lines keep their stale hash, while each 1.10
    // line gets the hash and length of its file: "program" is 7 bytes, "library bytes" 13, and the
    // library is read at its path= location.
    EXPECT_EQ(filled.text,
              "1.9>Velmoro\r\n"
              "1.9,https://u/1.9/Velmoro,sha256=stale\r\n"
              "1.10>Velmoro\r\n"
              "1.10,https://u/1.10/Velmoro,sha256="
                  + sha("program").toLatin1()
                  + ",length=7\r\n"
                    "1.10,https://u/1.10/libx.so.1,path=lib/libx.so.1,sha256="
                  + sha("library bytes").toLatin1()
                  + ",length=13\r\n"
                    "expires=2031-02-03T04:05:06Z\r\n");
    // The filled text parses back, keeping the expiry, both files, the path and the length.
    const UpdateInfo info = UpdateInfo::parse(QString::fromUtf8(filled.text));
    EXPECT_EQ(info.expires(), expires);
    ASSERT_EQ(info.files(u"1.10"_qs).size(), 2);
    EXPECT_EQ(info.files(u"1.10"_qs)[1].path, u"lib/libx.so.1"_qs);
    EXPECT_EQ(info.files(u"1.10"_qs)[1].length, 13);

    // Filling fails when a file is missing from the release folder, when path= leaves it through
    // "..", and when the newest version has no file lines.
    EXPECT_NE(InfoFiller::fill(u"1.1>V\n1.1,https://u/missing\n"_qs, release.path(), expires).error, u""_qs);
    EXPECT_NE(InfoFiller::fill(u"1.1>V\n1.1,https://u/x,path=../x\n"_qs, release.path(), expires).error, u""_qs);
    EXPECT_NE(InfoFiller::fill(u"1.1>V\n"_qs, release.path(), expires).error, u""_qs);
}

TEST(UpdateUrlPolicy, HttpsEverywherePlainHttpOnlyAtTheLocalHostTheSettingsName)
{
    // One https policy, one plain-http policy at a local address and port, and one plain-http
    // policy for a remote host.
    const UpdateUrlPolicy real(u"https://update.velmoro.jp"_qs);
    const UpdateUrlPolicy local(u"http://127.0.0.1:8080"_qs);
    const UpdateUrlPolicy plainRemote(u"http://update.velmoro.jp"_qs);
    struct Case
    {
        const UpdateUrlPolicy& policy;
        QString url;
        bool allowed;
    };
    const Case cases[] = {
        {real, u"https://update.velmoro.jp/update_exe/velmoro/info"_qs, true},
        {real, u"https://cdn.example/files/Velmoro"_qs, true},
        {real, u"HTTPS://cdn.example/files/Velmoro"_qs, true},
        // A redirect from https to http, anywhere.
        {real, u"http://update.velmoro.jp/update_exe/velmoro/info"_qs, false},
        {real, u"ftp://update.velmoro.jp/x"_qs, false},
        {real, u"file:///etc/passwd"_qs, false},
        {real, u"https:///nohost"_qs, false},
        {local, u"http://127.0.0.1:8080/update_exe/velmoro/files/1.1/u1"_qs, true},
        {local, u"https://127.0.0.1:8443/x"_qs, true},
        {local, u"http://127.0.0.1:8081/x"_qs, false},
        {local, u"http://localhost:8080/x"_qs, false},
        {local, u"http://evil.example/x"_qs, false},
        // Plain http to another machine is never allowed, even when the settings name it.
        {plainRemote, u"http://update.velmoro.jp/update_exe/velmoro/info"_qs, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.policy.allows(c.url), c.allowed) << c.url.toStdString();
}

TEST(ProgramFolderPath, RelativePathsStayInside)
{
    // "." segments and doubled slashes are dropped; "..x" is an ordinary name because only a whole
    // ".." segment climbs.
    const std::pair<QString, QString> good[] = {
        {u"Velmoro"_qs, u"Velmoro"_qs},
        {u"lib/libQt6Core.so.6"_qs, u"lib/libQt6Core.so.6"_qs},
        {u"./plugins//platforms/./libqxcb.so"_qs, u"plugins/platforms/libqxcb.so"_qs},
        {u"..x"_qs, u"..x"_qs},
        {u"ファイル.dat"_qs, u"ファイル.dat"_qs},
    };
    for (const auto& [path, normal] : good)
        EXPECT_EQ(ProgramFolderPath::normalise(path), std::optional<QString>(normal)) << path.toStdString();
    // Refused: empty or dot-only paths, any climb out, absolute and drive paths, a trailing slash,
    // backslashes and control characters.
    for (const QString& bad : {u""_qs,
                               u"."_qs,
                               u"./"_qs,
                               u".."_qs,
                               u"lib/../../x"_qs,
                               u"lib/.."_qs,
                               u"/etc/passwd"_qs,
                               u"lib/"_qs,
                               u"..\\x"_qs,
                               u"C:/x"_qs,
                               u"tab\there"_qs,
                               u"nl\n"_qs})
        EXPECT_FALSE(ProgramFolderPath::normalise(bad)) << bad.toStdString();
}

TEST(ProgramFolderPath, LinksOnTheWayAreFound)
{
    test::TempDir root;
    const QString program = root.file(u"app"_qs);
    ASSERT_TRUE(QDir().mkpath(program + u"/lib"_qs));
    ASSERT_TRUE(QDir().mkpath(root.file(u"outside"_qs)));
    // A link to a directory outside the program folder, and a dangling link to a file that does
    // not exist.
    ASSERT_TRUE(QFile::link(root.file(u"outside"_qs), program + u"/plugins"_qs));
    ASSERT_TRUE(QFile::link(root.file(u"outside/x"_qs), program + u"/lib/dangling.so"_qs));
    // A path with no link on the way gives an empty result, and so does one through directories
    // that do not exist.
    EXPECT_EQ(ProgramFolderPath::linkOnTheWay(program, u"lib/new.so"_qs), u""_qs);
    EXPECT_EQ(ProgramFolderPath::linkOnTheWay(program, u"missing/deeper/x"_qs), u""_qs);
    // The result is the shortest prefix that is a link, including a dangling one at the last
    // segment.
    EXPECT_EQ(ProgramFolderPath::linkOnTheWay(program, u"plugins/platforms/x.so"_qs), u"plugins"_qs);
    EXPECT_EQ(ProgramFolderPath::linkOnTheWay(program, u"lib/dangling.so"_qs), u"lib/dangling.so"_qs);
}

} // namespace
