// The built updater run as a program in its own folder against the site simulator's update server.
#include "SimulatorProcess.h"
#include "UpdaterFolder.h"

#include "common/IniFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

using namespace velmoro;
using namespace velmoro::test;

namespace {

// Simulator paths the updater requests; each requested file path has this prefix cut off, so a
// case's download list reads like "1.1/u2".
const QString FilesPrefix = u"/update_exe/velmoro/files/"_qs;
const QString InfoPath = u"/update_exe/velmoro/info"_qs;
const QString SignaturePath = u"/update_exe/velmoro/info.sig"_qs;
// The request list expected when the updater asks for the info and then for its signature, in that
// order.
const QStringList InfoAndSignature{InfoPath, SignaturePath};

// Exact texts the updater must show, which are wrapped by messageLine and searched for in the
// updater's standard error. A change of wording here or in the updater breaks the matching cases.
const QString NoProgramMessage = u"実行ファイルが指定されていません。"_qs;
const QString NoFilesMessage = u"（サーバー側エラー）ダウンロードするファイルが指定されていません。"_qs;
// The CRLF is part of the expected text, so the message must keep this line break byte for byte.
const QString UnexpectedMessage = u"バージョン更新中にエラーが発生いたしました。\r\n"
                                  "（既にアプリケーション起動中の場合は、一旦終了させてください。）"_qs;
const QString UntrustedMessage = u"（更新エラー）更新情報の署名を確認できませんでした。更新せずに起動します。"_qs;
const QString ExpiredMessage = u"（更新エラー）更新情報の有効期限が切れています。更新せずに起動します。"_qs;

// Builds the failure text for one version; for example, failedMessage("1.1") is the text the
// failed-download cases expect.
QString failedMessage(const QString& version)
{
    return u"（更新エラー）Version"_qs + version + u"の更新に失敗いたしました。"_qs;
}

// Always names version 1.1 because every refusal case publishes 1.1 as the newest release; the
// reason for the refusal follows after a CRLF.
QString refusedMessage(const QString& detail)
{
    return failedMessage(u"1.1"_qs) + u"\r\n"_qs + detail;
}

// Lowercase hex SHA-256 of 64 characters, the form published in the info; NotFoundDownload uses it
// so an error body carries a matching hash.
QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The sha256 field is passed through as given: WrongHash passes 64 zeros and MissingHash passes
// "none". Content travels as UTF-8 text, so it must be valid UTF-8.
QJsonObject file(const QString& name, const QByteArray& content, const QString& hash = u"auto"_qs)
{
    return {{u"name"_qs, name}, {u"content"_qs, QString::fromUtf8(content)}, {u"sha256"_qs, hash}};
}

// Gives the simulator a url instead of a name, so a case can publish a file name the updater must
// refuse, such as one with a backslash.
QJsonObject fileAt(const QString& url, const QByteArray& content)
{
    return {{u"url"_qs, url}, {u"content"_qs, QString::fromUtf8(content)}, {u"sha256"_qs, u"auto"_qs}};
}

// Takes the object by value, so nested calls like with(with(f, "status", 404), "length", 15) stack
// keys without changing the caller's object.
QJsonObject with(QJsonObject file, const QString& key, const QJsonValue& value)
{
    file.insert(key, value);
    return file;
}

// The program key is left out when program is empty; NoProgramLineForTheNewest passes {} to get a
// release without one.
QJsonObject release(const QString& version, const QString& program, const QJsonArray& files = {})
{
    QJsonObject json{{u"version"_qs, version}, {u"files"_qs, files}};
    if (!program.isEmpty())
        json.insert(u"program"_qs, program);
    return json;
}

// The fault path is the full server path, so fault("close", "1.1/u2") targets
// "/update_exe/velmoro/files/1.1/u2". ms is only set for the delay fault.
QJsonObject fault(const QString& kind, const QString& file, int ms = 0)
{
    return {{u"kind"_qs, kind}, {u"path"_qs, QString(FilesPrefix + file)}, {u"ms"_qs, ms}};
}

// The update section: the releases and how the info is signed.
QJsonObject published(const QJsonArray& releases, const QJsonObject& signing = {})
{
    // The signing keys (tamper, signature, expiresIn) are copied first and releases are inserted
    // last, so a "releases" key in signing would be overwritten.
    QJsonObject update = signing;
    update.insert(u"releases"_qs, releases);
    return update;
}

// Every case runs under the simulator scenario name "updater"; faults default to none.
QJsonObject scenario(const QJsonObject& update, const QJsonArray& faults = {})
{
    return {{u"name"_qs, u"updater"_qs}, {u"update"_qs, update}, {u"faults"_qs, faults}};
}

// The folder every case starts from: version 1.0 with its main program, two data files and a library.
const QByteArray OldU1 = "old u1\n";
// Old and new contents differ per file, so the bytes left in the folder show which release each
// file belongs to.
const QByteArray OldU2 = "old u2\n";
const QByteArray OldLib = "old library\n";
const QByteArray NewU1 = "new u1\n";
const QByteArray NewU2 = "new u2\n";
const QByteArray NewLib = "new library\n";
// The tag goes into the launch script, and waitForLaunch returns it. It shows whether the old or
// the new main program ran.
const QString OldProgramTag = u"Velmoro-old"_qs;
const QString NewProgramTag = u"Velmoro-new"_qs;
// The only file in a subfolder; linkedLib cases replace lib/ with a link so this target lies
// outside the folder.
const QString LibPath = u"lib/libvelmoro-test.so.1"_qs;

// The path field puts the file under lib/, while its name on the server stays bare.
QJsonObject libFile(const QByteArray& content = NewLib)
{
    return with(file(u"libvelmoro-test.so.1"_qs, content), u"path"_qs, LibPath);
}

// Publishes 1.0 and one newer release. Only u2 and the newer version can vary. The file order here
// (program, u1, u2, lib) is the order AllFiles and UpToU2 expect downloads in, so a refusal or
// failure at u2 means lib is never requested.
QJsonArray releases(const QJsonObject& u2 = file(u"u2"_qs, NewU2), const QString& newVersion = u"1.1"_qs)
{
    return {release(u"1.0"_qs, u"Velmoro"_qs),
            release(newVersion,
                    u"Velmoro"_qs,
                    QJsonArray{file(u"Velmoro"_qs, UpdaterFolder::launchScript(NewProgramTag)),
                               file(u"u1"_qs, NewU1),
                               u2,
                               libFile()})};
}

// One run of the updater: what the folder and server hold beforehand, and what must be seen
// afterwards.
struct RunCase
{
    // Also becomes the gtest parameter name, so it may hold only letters, digits and underscores.
    const char* name;
    std::optional<QString> installed; // none: the settings file has no version
    // The update section given to the simulator, built by published.
    QJsonObject update;
    // Simulator faults, each built with fault or given as a raw object.
    QJsonArray faults;
    QStringList downloads; // requests for files, in order, after the files prefix
    QString message; // "" when no message box may show
    std::optional<QString> versionAfter; // none: the settings file must be left as it was
    QString launched; // tag of the program that must run; "" when none may
    bool linkedLib = false; // lib/ is a symbolic link to a folder outside
    bool signatureAsked = true; // false: the run stops at the info itself
};

// Lets gtest print a failing parameter by its case name rather than as raw bytes.
std::ostream& operator<<(std::ostream& os, const RunCase& c)
{
    return os << c.name;
}

// Download orders: AllFiles when every file is fetched, and UpToU2 when u2 is the last file
// requested because it is refused or fails.
const QStringList AllFiles{u"1.1/Velmoro"_qs, u"1.1/u1"_qs, u"1.1/u2"_qs, u"1.1/libvelmoro-test.so.1"_qs};
const QStringList UpToU2{u"1.1/Velmoro"_qs, u"1.1/u1"_qs, u"1.1/u2"_qs};
const QString U2Url = u"{base}/update_exe/velmoro/files/1.1/u2"_qs;

// The fields come in RunCase order. For example, NewestByNumbers installs 1.9 and publishes 1.10,
// which must count as newer, although as text "1.10" sorts before "1.9". SameVersionOnlyLaunches
// fetches nothing, keeps the settings and starts the old program.
const RunCase RunCases[] = {
    {"GoodSignatureInstallsAndStarts", u"1.0"_qs, published(releases()), {}, AllFiles, {}, u"1.1"_qs, NewProgramTag},
    {"NoInstalledVersionUpdates", std::nullopt, published(releases()), {}, AllFiles, {}, u"1.1"_qs, NewProgramTag},
    {"NewestByNumbers",
     u"1.9"_qs,
     published(releases(file(u"u2"_qs, NewU2), u"1.10"_qs)),
     {},
     {u"1.10/Velmoro"_qs, u"1.10/u1"_qs, u"1.10/u2"_qs, u"1.10/libvelmoro-test.so.1"_qs},
     {},
     u"1.10"_qs,
     NewProgramTag},
    {"SameVersionOnlyLaunches", u"1.1"_qs, published(releases()), {}, {}, {}, std::nullopt, OldProgramTag},
    // Refused: nothing changes, the user is told why, and the program as it was starts.
    {"OlderRelease",
     u"1.2"_qs,
     published(releases()),
     {},
     {},
     u"（更新エラー）更新情報のVersion1.1はインストール済みのVersion1.2より古いため、更新せずに起動します。"_qs,
     std::nullopt,
     OldProgramTag},
    {"TextChangedByOneByte",
     u"1.0"_qs,
     published(releases(), {{u"tamper"_qs, true}}),
     {},
     {},
     UntrustedMessage,
     std::nullopt,
     OldProgramTag},
    {"SignedByAnotherKey",
     u"1.0"_qs,
     published(releases(), {{u"signature"_qs, u"other"_qs}}),
     {},
     {},
     UntrustedMessage,
     std::nullopt,
     OldProgramTag},
    {"MissingSignature",
     u"1.0"_qs,
     published(releases(), {{u"signature"_qs, u"none"_qs}}),
     {},
     {},
     UntrustedMessage,
     std::nullopt,
     OldProgramTag},
    {"Expired",
     u"1.0"_qs,
     published(releases(), {{u"expiresIn"_qs, -60}}),
     {},
     {},
     ExpiredMessage,
     std::nullopt,
     OldProgramTag},
    {"FileLongerThanSigned",
     u"1.0"_qs,
     published(releases(with(file(u"u2"_qs, NewU2), u"length"_qs, qint64(NewU2.size() - 1)))),
     {},
     UpToU2,
     refusedMessage(u"u2: 署名された長さと異なります。"_qs),
     std::nullopt,
     OldProgramTag},
    {"FileShorterThanSigned",
     u"1.0"_qs,
     published(releases(with(file(u"u2"_qs, NewU2), u"length"_qs, qint64(NewU2.size() + 1)))),
     {},
     UpToU2,
     refusedMessage(u"u2: 署名された長さと異なります。"_qs),
     std::nullopt,
     OldProgramTag},
    {"WrongHash",
     u"1.0"_qs,
     published(releases(file(u"u2"_qs, NewU2, QString(64, u'0')))),
     {},
     UpToU2,
     refusedMessage(u"u2: 署名されたSHA-256と異なります。"_qs),
     std::nullopt,
     OldProgramTag},
    // Refused before anything is fetched.
    {"MissingHash",
     u"1.0"_qs,
     published(releases(file(u"u2"_qs, NewU2, u"none"_qs))),
     {},
     {},
     refusedMessage(u"u2: 署名された長さとSHA-256がありません。"_qs),
     std::nullopt,
     OldProgramTag},
    {"PathEscapingTheFolder",
     u"1.0"_qs,
     published(releases(with(file(u"u2"_qs, NewU2), u"path"_qs, u"lib/../../escaped"_qs))),
     {},
     {},
     refusedMessage(u"lib/../../escaped: プログラムフォルダー内のファイル名ではありません。"_qs),
     std::nullopt,
     OldProgramTag},
    {"AbsolutePath",
     u"1.0"_qs,
     published(releases(with(file(u"u2"_qs, NewU2), u"path"_qs, u"/tmp/escaped"_qs))),
     {},
     {},
     refusedMessage(u"/tmp/escaped: プログラムフォルダー内のファイル名ではありません。"_qs),
     std::nullopt,
     OldProgramTag},
    {"FileNameWithBackslash",
     u"1.0"_qs,
     published(releases(fileAt(u"{base}/update_exe/velmoro/files/1.1/..\\x"_qs, NewU2))),
     {},
     {},
     refusedMessage(u"..\\x: プログラムフォルダー内のファイル名ではありません。"_qs),
     std::nullopt,
     OldProgramTag},
    {"SettingsFileIsNoReleaseFile",
     u"1.0"_qs,
     published(releases(with(file(u"u2"_qs, NewU2), u"path"_qs, u"velmoro.ini"_qs))),
     {},
     {},
     refusedMessage(u"velmoro.ini: プログラムフォルダー内のファイル名ではありません。"_qs),
     std::nullopt,
     OldProgramTag},
    {"SymbolicLinkInTheWay",
     u"1.0"_qs,
     published(releases()),
     {},
     {},
     refusedMessage(LibPath + u": シンボリックリンクを経由するため書き込みません。"_qs),
     std::nullopt,
     OldProgramTag,
     true},
    // The simulator speaks no TLS: its http host stands for the https one, and a redirect leaves it for
    // a plain http address elsewhere. That address is never asked.
    {"RedirectToPlainHttp",
     u"1.0"_qs,
     published(releases(
         with(file(u"u2"_qs, NewU2), u"redirect"_qs, u"http://localhost:{port}/update_exe/velmoro/files/1.1/u2"_qs))),
     {},
     UpToU2,
     refusedMessage(
         u"http://localhost:{port}/update_exe/velmoro/files/1.1/u2: 暗号化されていない接続のため取得しません。"_qs),
     std::nullopt,
     OldProgramTag},
    {"InfoRedirectedElsewhere",
     u"1.0"_qs,
     published(releases()),
     {QJsonObject{{u"kind"_qs, u"redirect307"_qs},
                  {u"path"_qs, InfoPath},
                  {u"location"_qs, u"http://elsewhere.example/update_exe/velmoro/info"_qs}}},
     {},
     u"（更新エラー）更新情報の取得先が安全なアドレスではないため、更新せずに起動します。\r\n"
     "http://elsewhere.example/update_exe/velmoro/info"_qs,
     std::nullopt,
     OldProgramTag,
     false,
     false},
    // Failures as before: the user is told and nothing is started.
    {"NoFileLineForTheNewest",
     u"1.0"_qs,
     published({release(u"1.0"_qs, u"Velmoro"_qs), release(u"1.1"_qs, u"Velmoro"_qs)}),
     {},
     {},
     NoFilesMessage,
     std::nullopt,
     {}},
    {"NoProgramLineForTheNewest",
     u"1.0"_qs,
     published({release(u"1.0"_qs, u"Velmoro"_qs), release(u"1.1"_qs, {}, QJsonArray{file(u"u1"_qs, NewU1)})}),
     {},
     {},
     NoProgramMessage,
     std::nullopt,
     {}},
    {"SecondDownloadBreaksOff",
     u"1.0"_qs,
     published(releases()),
     {fault(u"close"_qs, u"1.1/u2"_qs)},
     UpToU2,
     failedMessage(u"1.1"_qs),
     std::nullopt,
     {}},
    // The error body even has the signed hash and length: only the status tells it is no file.
    {"NotFoundDownload",
     u"1.0"_qs,
     published(
         releases(with(with(file(u"u2"_qs, NewU2, sha256("staged failure\n")), u"status"_qs, 404), u"length"_qs, 15))),
     {},
     UpToU2,
     failedMessage(u"1.1"_qs),
     std::nullopt,
     {}},
    // Whatever the length of the error page: one longer than the signed file is cut there, one shorter
    // ends early; neither is a file that breaks its signature.
    {"NotFoundWithAPageLongerThanTheFile",
     u"1.0"_qs,
     published(releases(with(file(u"u2"_qs, NewU2), u"status"_qs, 404))),
     {},
     UpToU2,
     failedMessage(u"1.1"_qs),
     std::nullopt,
     {}},
    {"ServerErrorWithAPageShorterThanTheFile",
     u"1.0"_qs,
     published(releases(with(with(file(u"u2"_qs, NewU2), u"status"_qs, 500), u"length"_qs, 100))),
     {},
     UpToU2,
     failedMessage(u"1.1"_qs),
     std::nullopt,
     {}},
    {"ProgramFileOutsideTheFolderIsNotStarted",
     u"1.1"_qs,
     published({release(u"1.1"_qs, u"../x"_qs, QJsonArray{file(u"u1"_qs, NewU1)})}),
     {},
     {},
     NoProgramMessage,
     std::nullopt,
     {}},
    {"ProgramFileOutsideTheFolderIsNotInstalled",
     u"1.0"_qs,
     published({release(u"1.1"_qs, u"../x"_qs, QJsonArray{file(u"u1"_qs, NewU1)})}),
     {},
     {},
     NoProgramMessage,
     std::nullopt,
     {}},
    {"ProgramThatCannotStart",
     u"1.1"_qs,
     published({release(u"1.1"_qs, u"Missing.exe"_qs, QJsonArray{file(u"u1"_qs, NewU1)})}),
     {},
     {},
     UnexpectedMessage,
     std::nullopt,
     {}},
};

// Uses stat, which follows links, and gives nullopt when stat fails, such as for a missing file.
// Comparing inodes catches a settings file replaced with identical bytes.
std::optional<ino_t> inodeOf(const QString& path)
{
    // Value-initialised so no field is read uninitialised.
    struct stat info
    {
    };
    // QFile::encodeName gives the local 8-bit file name that the C call expects.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info.st_ino;
}

// An empty fixture, needed only so TEST_P can take RunCase parameters.
class UpdaterRun : public testing::TestWithParam<RunCase>
{
};

// Order matters: the folder must exist before the simulator serves it, and the simulator's base
// address is needed before the settings can be written.
TEST_P(UpdaterRun, AgainstThePublishedInfo)
{
    const RunCase& c = GetParam();
    UpdaterFolder folder;
    ASSERT_EQ(folder.error(), u""_qs);
    SimulatorProcess simulator(folder.root(), scenario(c.update, c.faults));
    ASSERT_EQ(simulator.error(), u""_qs);
    // A nullopt installed version writes settings without a version key.
    ASSERT_TRUE(folder.writeSettings(simulator.base(), c.installed));
    // The 1.0 release as installed. It is what every file must still hold unless the case installs
    // the new release.
    const QMap<QString, QByteArray> oldFiles{{u"Velmoro"_qs, UpdaterFolder::launchScript(OldProgramTag)},
                                             {u"u1"_qs, OldU1},
                                             {u"u2"_qs, OldU2},
                                             {LibPath, OldLib}};
    for (auto it = oldFiles.cbegin(); it != oldFiles.cend(); ++it)
        ASSERT_TRUE(folder.writeFile(it.key(), it.value(), it.key() == u"Velmoro"));
    // A folder beside the program folder, not inside it, so writes through the link would land
    // outside.
    const QString outside = folder.root() + u"/outside"_qs;
    // Swaps the real lib/ folder for a link to the empty outside folder; the lib file then
    // resolves outside the program folder.
    if (c.linkedLib) {
        ASSERT_TRUE(QDir().mkpath(outside));
        ASSERT_TRUE(QDir(folder.program() + u"lib"_qs).removeRecursively());
        ASSERT_TRUE(QFile::link(outside, folder.program() + u"lib"_qs));
    }
    // Dereferenced without a check because writeSettings has just written this file.
    const QByteArray settingsBefore = *folder.readFile(u"velmoro.ini"_qs);
    // Taken before the run to prove later that the settings file kept its inode, not just its
    // bytes.
    const auto settingsInode = inodeOf(folder.settingsPath());

    const UpdaterFolder::Run run = folder.runUpdater();
    ASSERT_TRUE(run.finished);
    // Every case expects exit code 0, including refusals and failures, so the outcome shows only
    // in messages, files and requests.
    EXPECT_EQ(run.exitCode, 0);

    // Only InfoRedirectedElsewhere stops before asking for the signature.
    EXPECT_EQ(simulator.requestedPaths(InfoPath), c.signatureAsked ? InfoAndSignature : QStringList{InfoPath});
    QStringList downloads;
    for (const QString& path : simulator.requestedPaths(FilesPrefix))
        downloads.append(path.mid(FilesPrefix.size()));
    EXPECT_EQ(downloads, c.downloads);

    QString message = c.message;
    // The redirect case's address contains the simulator's port, known only at run time.
    message.replace(u"{port}"_qs, QString::number(simulator.port()));
    // An empty message means no line tagged [VelmoroUpdate] may appear on standard error.
    if (message.isEmpty())
        EXPECT_FALSE(run.errors.contains(u"[VelmoroUpdate]"_qs)) << run.errors.toStdString();
    else
        EXPECT_TRUE(run.errors.contains(messageLine(message))) << run.errors.toStdString();

    // Installing must write the new version; otherwise both the bytes and the inode of the
    // settings file must be unchanged.
    if (c.versionAfter) {
        EXPECT_EQ(IniFile::getIniValue(u"Application Setting"_qs, u"version"_qs, folder.settingsPath()),
                  *c.versionAfter);
    } else {
        EXPECT_EQ(folder.readFile(u"velmoro.ini"_qs), settingsBefore);
        EXPECT_EQ(inodeOf(folder.settingsPath()), settingsInode) << "the settings file was rewritten";
    }

    // Installed means every file of the release; anything else means every file as it was.
    const bool installed = c.versionAfter.has_value();
    // No partial states are accepted: either every file is new or every file is old.
    const QMap<QString, QByteArray> expected = installed
        ? QMap<QString, QByteArray>{{u"Velmoro"_qs, UpdaterFolder::launchScript(NewProgramTag)},
                                    {u"u1"_qs, NewU1},
                                    {u"u2"_qs, NewU2},
                                    {LibPath, NewLib}}
        : oldFiles;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // Skipped because lib/ is now a link; the outside folder is checked for emptiness instead.
        if (c.linkedLib && it.key() == LibPath)
            continue;
        EXPECT_EQ(folder.readFile(it.key()), std::optional<QByteArray>(it.value())) << it.key().toStdString();
    }
    if (c.linkedLib)
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // Checks both places a path-escaping name could have written to: inside the program folder and
    // beside it.
    EXPECT_FALSE(folder.readFile(u"escaped"_qs));
    EXPECT_FALSE(QFile::exists(folder.root() + u"/escaped"_qs));
    // Holds for every case, whether it installed, refused or failed.
    EXPECT_EQ(folder.stagingLeftovers(), QStringList());

    if (c.launched.isEmpty()) {
        // The updater logs a start before it ends, so its absence is final.
        EXPECT_FALSE(run.errors.contains(u"velmoro.updater: started"_qs)) << run.errors.toStdString();
        // No marker file, so no launch script ran.
        EXPECT_FALSE(folder.readFile(QString::fromLatin1(UpdaterFolder::MarkerFile)));
    } else {
        // The start line carries the program folder path, tying the start to this folder.
        EXPECT_TRUE(run.errors.contains(u"velmoro.updater: started "_qs + folder.program()))
            << run.errors.toStdString();
        EXPECT_EQ(folder.waitForLaunch(), c.launched);
    }
}

// Names each instance after its case, for example Cases/UpdaterRun.Expired/…
INSTANTIATE_TEST_SUITE_P(Cases, UpdaterRun, testing::ValuesIn(RunCases), [](const auto& info) {
    return std::string(info.param.name);
});

TEST(UpdaterProgram, UnreachableServerShowsNoProgramFile)
{
    UpdaterFolder folder;
    ASSERT_EQ(folder.error(), u""_qs);
    ASSERT_TRUE(folder.writeSettings(u"http://127.0.0.1:"_qs + QString::number(closedPort()), u"1.0"_qs));
    // B.exe is present but must not be started, because no program is named when the info cannot
    // be fetched.
    ASSERT_TRUE(folder.writeFile(u"B.exe"_qs, UpdaterFolder::launchScript(OldProgramTag), true));
    const QByteArray settingsBefore = *folder.readFile(u"velmoro.ini"_qs);

    const UpdaterFolder::Run run = folder.runUpdater();
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.errors.contains(messageLine(NoProgramMessage))) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains(u"velmoro.updater: started"_qs)) << run.errors.toStdString();
    EXPECT_FALSE(folder.readFile(QString::fromLatin1(UpdaterFolder::MarkerFile)));
    // A failed fetch leaves the settings bytes untouched.
    EXPECT_EQ(folder.readFile(u"velmoro.ini"_qs), settingsBefore);
}

// Publishes no releases, only extra junk lines; the updater must log that it found no program or
// file lines and must fetch nothing.
TEST(UpdaterProgram, MalformedInfoTextIsLoggedAndShowsNoProgramFile)
{
    UpdaterFolder folder;
    ASSERT_EQ(folder.error(), u""_qs);
    const QJsonArray junk{u">B.exe"_qs, u",http://127.0.0.1/x"_qs, u"garbage"_qs, u"\u0001\u0002"_qs, u"1.1"_qs};
    const QJsonObject json = scenario(QJsonObject{{u"releases"_qs, QJsonArray()}, {u"extraLines"_qs, junk}});
    SimulatorProcess simulator(folder.root(), json);
    ASSERT_EQ(simulator.error(), u""_qs);
    ASSERT_TRUE(folder.writeSettings(simulator.base(), u"1.0"_qs));
    ASSERT_TRUE(folder.writeFile(u"B.exe"_qs, UpdaterFolder::launchScript(OldProgramTag), true));

    const UpdaterFolder::Run run = folder.runUpdater();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains(u"neither program nor file lines"_qs)) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(messageLine(NoProgramMessage))) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains(u"velmoro.updater: started"_qs)) << run.errors.toStdString();
    EXPECT_TRUE(simulator.requestedPaths(FilesPrefix).isEmpty());
}

TEST(UpdaterProgram, SecondStartDefersToTheRunningOne)
{
    UpdaterFolder folder;
    ASSERT_EQ(folder.error(), u""_qs);
    // The first updater waits on its download for far longer than the test needs.
    const QJsonArray hold{fault(u"delay"_qs, u"1.1/Velmoro"_qs, 600000)};
    SimulatorProcess simulator(folder.root(), scenario(published(releases()), hold));
    ASSERT_EQ(simulator.error(), u""_qs);
    ASSERT_TRUE(folder.writeSettings(simulator.base(), u"1.0"_qs));

    const auto first = folder.startUpdater();
    // Makes waitForReadyRead below wake on standard error output.
    first->setReadChannel(QProcess::StandardError);
    // Polls in 50 ms steps, for up to 60 s, until the first download request arrives or the first
    // updater exits early.
    for (int waited = 0; simulator.requestedPaths(FilesPrefix).isEmpty() && waited < 60000; waited += 50) {
        if (first->waitForFinished(50))
            break;
    }
    // If it exited early, its standard error is shown to explain why.
    ASSERT_EQ(first->state(), QProcess::Running) << first->readAllStandardError().toStdString();
    // requestedPaths returns full paths, so the prefix is added back here.
    ASSERT_EQ(simulator.requestedPaths(FilesPrefix), QStringList{FilesPrefix + u"1.1/Velmoro"_qs});

    // The second start must end quietly with exit 0. The info was requested only once, so the
    // second start fetched nothing itself.
    const UpdaterFolder::Run second = folder.runUpdater();
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.errors, u""_qs);
    EXPECT_EQ(simulator.requestedPaths(InfoPath), InfoAndSignature) << "the second start checked for updates";

    QString firstErrors;
    // Collects standard error over several reads, because the line may arrive in pieces.
    for (int waited = 0; !firstErrors.contains(u"another start"_qs) && waited < 60000; waited += 50) {
        first->waitForReadyRead(50);
        firstErrors += QString::fromUtf8(first->readAllStandardError());
    }
    EXPECT_TRUE(firstErrors.contains(u"another start of the updater was sent to this one"_qs))
        << firstErrors.toStdString();
    // The first updater is still running and is killed only so the test can end; waitForFinished
    // reaps it.
    EXPECT_EQ(first->state(), QProcess::Running);
    first->kill();
    first->waitForFinished(60000);
}

} // namespace

namespace {

// An installed updater (…/usr/bin/velmoro-update) leaves its folder alone and only starts Velmoro.
TEST(UpdaterProgram, PackageManagedInstallOnlyStartsTheProgram)
{
    // The updater is copied to usr/bin/ under the name velmoro-update. bin ends in a slash so file
    // names can be appended directly.
    const TempDir root;
    const QString bin = root.file(u"usr/bin/"_qs);
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(root.file(u"run"_qs)));
    // Owner-only access for the folder later given as XDG_RUNTIME_DIR, which the XDG spec requires
    // to be private.
    ASSERT_TRUE(QFile::setPermissions(root.file(u"run"_qs), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The built updater sits beside the test binary.
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + u"/VelmoroUpdate"_qs, bin + u"velmoro-update"_qs));
    QFile program(bin + u"velmoro"_qs);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // A launch script tagged "installed", written where the updater looks for the program to
    // start.
    program.write(UpdaterFolder::launchScript(u"installed"_qs));
    program.close();
    ASSERT_TRUE(program.setPermissions(program.permissions() | QFile::ExeOwner));

    // The simulator still publishes 1.1, so any attempt to update would show up as requests.
    SimulatorProcess simulator(root.path(), scenario(published(releases())));
    ASSERT_EQ(simulator.error(), u""_qs);
    ASSERT_TRUE(IniFile::setIniValue(u"Hosts"_qs, u"Update"_qs, simulator.base(), bin + u"velmoro.ini"_qs));
    ASSERT_TRUE(IniFile::setIniValue(u"Application Setting"_qs, u"version"_qs, u"1.0"_qs, bin + u"velmoro.ini"_qs));
    // An empty snapshot if the file cannot be read; the later comparison then fails.
    const QByteArray before = [&] {
        QFile f(bin + u"velmoro.ini"_qs);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const QStringList filesBefore = QDir(bin).entryList(QDir::Files);

    QProcess updater;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Offscreen lets Qt start without a display.
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    env.insert(u"XDG_RUNTIME_DIR"_qs, root.file(u"run"_qs));
    updater.setProcessEnvironment(env);
    updater.start(bin + u"velmoro-update"_qs, {});
    ASSERT_TRUE(updater.waitForFinished(60000));
    const QString errors = QString::fromUtf8(updater.readAllStandardError());
    EXPECT_EQ(updater.exitCode(), 0);
    EXPECT_TRUE(errors.contains(u"package manager"_qs)) << errors.toStdString();
    EXPECT_FALSE(errors.contains(u"[VelmoroUpdate]"_qs)) << "no message box: " << errors.toStdString();
    // No file requests at all; the updater did not try to update.
    EXPECT_TRUE(simulator.requestedPaths(FilesPrefix).isEmpty());

    // The stand-in program ran and nothing else in the folder changed.
    QString launched;
    // Polls until the marker holds a whole line ending in a newline, so a half-written marker is
    // not read as the tag.
    for (int waited = 0; waited < 60000 && !launched.endsWith(u'\n'); waited += 50) {
        QFile marker(bin + QString::fromLatin1(UpdaterFolder::MarkerFile));
        if (marker.open(QIODevice::ReadOnly))
            launched = QString::fromUtf8(marker.readAll());
        QThread::msleep(50);
    }
    EXPECT_EQ(launched.trimmed(), u"installed"_qs);
    QFile settings(bin + u"velmoro.ini"_qs);
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll(), before);
    QStringList filesAfter = QDir(bin).entryList(QDir::Files);
    // The marker is the one file the launch is allowed to add.
    filesAfter.removeAll(QString::fromLatin1(UpdaterFolder::MarkerFile));
    EXPECT_EQ(filesAfter, filesBefore);
    // Hidden entries are included, so no work or lock entry named like *update-* may be left
    // beside the install.
    EXPECT_EQ(QDir(root.path()).entryList({u"*update-*"_qs}, QDir::AllEntries | QDir::Hidden), QStringList());
}

} // namespace
