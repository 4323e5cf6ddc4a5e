// The built updater run as a program in its own folder against the site simulator's update server.
#include "SimulatorProcess.h"
#include "UpdaterFolder.h"

#include "common/IniFileControl.h"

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

const QString FilesPrefix = u"/update_exe/velmoro/files/"_qs;
const QString InfoPath = u"/update_exe/velmoro/info"_qs;

const QString NoProgramMessage = u"実行ファイルが指定されていません。"_qs;
const QString NoFilesMessage = u"（サーバー側エラー）ダウンロードするファイルが指定されていません。"_qs;
const QString UnexpectedMessage = u"バージョン更新中にエラーが発生いたしました。\r\n"
                                  "（既にアプリケーション起動中の場合は、一旦終了させてください。）"_qs;

QString failedMessage(const QString& version)
{
    return u"（更新エラー）Version"_qs + version + u"の更新に失敗いたしました。"_qs;
}

QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QJsonObject file(const QString& name, const QByteArray& content, const QString& hash = u"auto"_qs)
{
    return {{u"name"_qs, name}, {u"content"_qs, QString::fromUtf8(content)}, {u"sha256"_qs, hash}};
}

QJsonObject fileAt(const QString& url, const QByteArray& content)
{
    return {{u"url"_qs, url}, {u"content"_qs, QString::fromUtf8(content)}, {u"sha256"_qs, u"auto"_qs}};
}

QJsonObject withStatus(QJsonObject file, int status)
{
    file.insert(u"status"_qs, status);
    return file;
}

QJsonObject release(const QString& version, const QString& program, const QJsonArray& files = {})
{
    QJsonObject json{{u"version"_qs, version}, {u"files"_qs, files}};
    if (!program.isEmpty())
        json.insert(u"program"_qs, program);
    return json;
}

QJsonObject fault(const QString& kind, const QString& file, int ms = 0)
{
    return {{u"kind"_qs, kind}, {u"path"_qs, QString(FilesPrefix + file)}, {u"ms"_qs, ms}};
}

QJsonObject scenario(const QJsonArray& releases, const QJsonArray& faults = {})
{
    return {
        {u"name"_qs, u"updater"_qs}, {u"update"_qs, QJsonObject{{u"releases"_qs, releases}}}, {u"faults"_qs, faults}};
}

// The folder every case starts from: version 1.0's files and its main program B.exe.
const QByteArray OldU1 = "old u1\n";
const QByteArray OldU2 = "old u2\n";
const QByteArray NewU1 = "new u1\n";
const QByteArray NewU2 = "new u2\n";
const QString OldProgramTag = u"B-old"_qs;

QJsonArray publishedReleases(const QJsonObject& u2 = file(u"u2"_qs, NewU2))
{
    return {release(u"1.0"_qs, u"A.exe"_qs), release(u"1.1"_qs, u"B.exe"_qs, QJsonArray{file(u"u1"_qs, NewU1), u2})};
}

struct RunCase
{
    const char* name;
    std::optional<QString> installed; // none: the settings file has no version
    QJsonArray releases;
    QJsonArray faults;
    QStringList downloads; // requests for files, in order, after the files prefix
    QString message; // "" when no message box may show
    std::optional<QString> versionAfter; // none: the settings file must be left as it was
    QString launched; // tag of the program that must run; "" when none may
    QMap<QString, QByteArray> filesAfter;
};

const QMap<QString, QByteArray> OldFiles{{u"u1"_qs, OldU1}, {u"u2"_qs, OldU2}};
const QMap<QString, QByteArray> NewFiles{{u"u1"_qs, NewU1}, {u"u2"_qs, NewU2}};
const QStringList BothFiles{u"1.1/u1"_qs, u"1.1/u2"_qs};

std::ostream& operator<<(std::ostream& os, const RunCase& c)
{
    return os << c.name;
}

const RunCase RunCases[] = {
    {"UpdatesAnOlderVersion", u"1.0"_qs, publishedReleases(), {}, BothFiles, {}, u"1.1"_qs, OldProgramTag, NewFiles},
    {"SameVersionOnlyLaunches", u"1.1"_qs, publishedReleases(), {}, {}, {}, std::nullopt, OldProgramTag, OldFiles},
    {"NewerInstalledOnlyLaunches", u"1.2"_qs, publishedReleases(), {}, {}, {}, std::nullopt, OldProgramTag, OldFiles},
    {"NoInstalledVersionUpdates",
     std::nullopt,
     publishedReleases(),
     {},
     BothFiles,
     {},
     u"1.1"_qs,
     OldProgramTag,
     NewFiles},
    {"NewestByCodeUnitsInstallsAndStartsANewProgram",
     u"1.0"_qs,
     {release(u"1.10"_qs, u"B.exe"_qs, QJsonArray{file(u"u1"_qs, NewU1)}),
      release(
          u"1.9"_qs, u"Velmoro"_qs, QJsonArray{file(u"Velmoro"_qs, UpdaterFolder::LaunchScript(u"Velmoro-1.9"_qs))})},
     {},
     {u"1.9/Velmoro"_qs},
     {},
     u"1.9"_qs,
     u"Velmoro-1.9"_qs,
     OldFiles},
    {"NoFileLineForTheNewest",
     u"1.0"_qs,
     {release(u"1.0"_qs, u"A.exe"_qs), release(u"1.1"_qs, u"B.exe"_qs)},
     {},
     {},
     NoFilesMessage,
     std::nullopt,
     {},
     OldFiles},
    {"NoProgramLineForTheNewest",
     u"1.0"_qs,
     {release(u"1.0"_qs, u"B.exe"_qs), release(u"1.1"_qs, {}, QJsonArray{file(u"u1"_qs, NewU1)})},
     {},
     {},
     NoProgramMessage,
     std::nullopt,
     {},
     OldFiles},
    {"SecondDownloadBreaksOff",
     u"1.0"_qs,
     publishedReleases(),
     {fault(u"close"_qs, u"1.1/u2"_qs)},
     BothFiles,
     failedMessage(u"1.1"_qs),
     std::nullopt,
     {},
     OldFiles},
    {"HashMismatch",
     u"1.0"_qs,
     publishedReleases(file(u"u2"_qs, NewU2, QString(64, u'0'))),
     {},
     BothFiles,
     failedMessage(u"1.1"_qs),
     std::nullopt,
     {},
     OldFiles},
    // Refused before anything is fetched.
    {"MissingHash",
     u"1.0"_qs,
     publishedReleases(file(u"u2"_qs, NewU2, u"none"_qs)),
     {},
     {},
     failedMessage(u"1.1"_qs),
     std::nullopt,
     {},
     OldFiles},
    // The error body even carries the hash the info names: only the status tells it is no file.
    {"NotFoundDownload",
     u"1.0"_qs,
     publishedReleases(withStatus(file(u"u2"_qs, NewU2, sha256("staged failure\n")), 404)),
     {},
     BothFiles,
     failedMessage(u"1.1"_qs),
     std::nullopt,
     {},
     OldFiles},
    {"ProgramFileOutsideTheFolderIsNotStarted",
     u"1.1"_qs,
     {release(u"1.1"_qs, u"../x"_qs, QJsonArray{file(u"u1"_qs, NewU1)})},
     {},
     {},
     NoProgramMessage,
     std::nullopt,
     {},
     OldFiles},
    {"ProgramFileOutsideTheFolderIsNotInstalled",
     u"1.0"_qs,
     {release(u"1.1"_qs, u"../x"_qs, QJsonArray{file(u"u1"_qs, NewU1)})},
     {},
     {},
     NoProgramMessage,
     std::nullopt,
     {},
     OldFiles},
    {"FileNameWithBackslash",
     u"1.0"_qs,
     publishedReleases(fileAt(u"{base}/update_exe/velmoro/files/1.1/..\\x"_qs, NewU2)),
     {},
     {},
     failedMessage(u"1.1"_qs),
     std::nullopt,
     {},
     OldFiles},
    {"FileNameDotDot",
     u"1.0"_qs,
     publishedReleases(fileAt(u"{base}/update_exe/velmoro/files/.."_qs, NewU2)),
     {},
     {},
     failedMessage(u"1.1"_qs),
     std::nullopt,
     {},
     OldFiles},
    {"ProgramThatCannotStart",
     u"1.1"_qs,
     {release(u"1.1"_qs, u"Missing.exe"_qs, QJsonArray{file(u"u1"_qs, NewU1)})},
     {},
     {},
     UnexpectedMessage,
     std::nullopt,
     {},
     OldFiles},
};

std::optional<ino_t> inodeOf(const QString& path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info.st_ino;
}

class UpdaterRun : public testing::TestWithParam<RunCase>
{
};

TEST_P(UpdaterRun, AgainstThePublishedInfo)
{
    const RunCase& c = GetParam();
    UpdaterFolder folder;
    ASSERT_EQ(folder.Error(), u""_qs);
    SimulatorProcess simulator(folder.Root(), scenario(c.releases, c.faults));
    ASSERT_EQ(simulator.Error(), u""_qs);
    ASSERT_TRUE(folder.WriteSettings(simulator.Base(), c.installed));
    ASSERT_TRUE(folder.WriteFile(u"B.exe"_qs, UpdaterFolder::LaunchScript(OldProgramTag), true));
    ASSERT_TRUE(folder.WriteFile(u"u1"_qs, OldU1));
    ASSERT_TRUE(folder.WriteFile(u"u2"_qs, OldU2));
    const QByteArray settingsBefore = *folder.ReadFile(u"velmoro.ini"_qs);
    const auto settingsInode = inodeOf(folder.SettingsPath());

    const UpdaterFolder::Run run = folder.RunUpdater();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);

    EXPECT_EQ(simulator.RequestedPaths(InfoPath), QStringList{InfoPath});
    QStringList downloads;
    for (const QString& path : simulator.RequestedPaths(FilesPrefix))
        downloads.append(path.mid(FilesPrefix.size()));
    EXPECT_EQ(downloads, c.downloads);

    if (c.message.isEmpty())
        EXPECT_FALSE(run.errors.contains(u"[VelmoroUpdate]"_qs)) << run.errors.toStdString();
    else
        EXPECT_TRUE(run.errors.contains(MessageLine(c.message))) << run.errors.toStdString();

    if (c.versionAfter) {
        EXPECT_EQ(IniFileControl::GetIniValue(u"Application Setting"_qs, u"version"_qs, folder.SettingsPath()),
                  *c.versionAfter);
    } else {
        EXPECT_EQ(folder.ReadFile(u"velmoro.ini"_qs), settingsBefore);
        EXPECT_EQ(inodeOf(folder.SettingsPath()), settingsInode) << "the settings file was rewritten";
    }

    for (auto it = c.filesAfter.cbegin(); it != c.filesAfter.cend(); ++it)
        EXPECT_EQ(folder.ReadFile(it.key()), std::optional<QByteArray>(it.value())) << it.key().toStdString();
    EXPECT_EQ(folder.StagingLeftovers(), QStringList());

    if (c.launched.isEmpty()) {
        // The updater logs a start before it ends, so its absence is final.
        EXPECT_FALSE(run.errors.contains(u"velmoro.updater: started"_qs)) << run.errors.toStdString();
        EXPECT_FALSE(folder.ReadFile(QString::fromLatin1(UpdaterFolder::MarkerFile)));
    } else {
        EXPECT_TRUE(run.errors.contains(u"velmoro.updater: started "_qs + folder.Program()))
            << run.errors.toStdString();
        EXPECT_EQ(folder.WaitForLaunch(), c.launched);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdaterRun, testing::ValuesIn(RunCases), [](const auto& info) {
    return std::string(info.param.name);
});

TEST(UpdaterProgram, UnreachableServerShowsNoProgramFile)
{
    UpdaterFolder folder;
    ASSERT_EQ(folder.Error(), u""_qs);
    ASSERT_TRUE(folder.WriteSettings(u"http://127.0.0.1:"_qs + QString::number(ClosedPort()), u"1.0"_qs));
    ASSERT_TRUE(folder.WriteFile(u"B.exe"_qs, UpdaterFolder::LaunchScript(OldProgramTag), true));
    const QByteArray settingsBefore = *folder.ReadFile(u"velmoro.ini"_qs);

    const UpdaterFolder::Run run = folder.RunUpdater();
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.errors.contains(MessageLine(NoProgramMessage))) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains(u"velmoro.updater: started"_qs)) << run.errors.toStdString();
    EXPECT_FALSE(folder.ReadFile(QString::fromLatin1(UpdaterFolder::MarkerFile)));
    EXPECT_EQ(folder.ReadFile(u"velmoro.ini"_qs), settingsBefore);
}

TEST(UpdaterProgram, MalformedInfoTextIsLoggedAndShowsNoProgramFile)
{
    UpdaterFolder folder;
    ASSERT_EQ(folder.Error(), u""_qs);
    const QJsonArray junk{u">B.exe"_qs, u",http://127.0.0.1/x"_qs, u"garbage"_qs, u"\u0001\u0002"_qs, u"1.1"_qs};
    QJsonObject json = scenario({});
    json.insert(u"update"_qs, QJsonObject{{u"releases"_qs, QJsonArray()}, {u"extraLines"_qs, junk}});
    SimulatorProcess simulator(folder.Root(), json);
    ASSERT_EQ(simulator.Error(), u""_qs);
    ASSERT_TRUE(folder.WriteSettings(simulator.Base(), u"1.0"_qs));
    ASSERT_TRUE(folder.WriteFile(u"B.exe"_qs, UpdaterFolder::LaunchScript(OldProgramTag), true));

    const UpdaterFolder::Run run = folder.RunUpdater();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains(u"neither program nor file lines"_qs)) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(MessageLine(NoProgramMessage))) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains(u"velmoro.updater: started"_qs)) << run.errors.toStdString();
    EXPECT_TRUE(simulator.RequestedPaths(FilesPrefix).isEmpty());
}

TEST(UpdaterProgram, SecondStartDefersToTheRunningOne)
{
    UpdaterFolder folder;
    ASSERT_EQ(folder.Error(), u""_qs);
    // The first updater waits on its download for far longer than the test needs.
    const QJsonArray hold{fault(u"delay"_qs, u"1.1/u1"_qs, 600000)};
    SimulatorProcess simulator(folder.Root(), scenario(publishedReleases(), hold));
    ASSERT_EQ(simulator.Error(), u""_qs);
    ASSERT_TRUE(folder.WriteSettings(simulator.Base(), u"1.0"_qs));

    const auto first = folder.StartUpdater();
    first->setReadChannel(QProcess::StandardError);
    for (int waited = 0; simulator.RequestedPaths(FilesPrefix).isEmpty() && waited < 60000; waited += 50) {
        if (first->waitForFinished(50))
            break;
    }
    ASSERT_EQ(first->state(), QProcess::Running) << first->readAllStandardError().toStdString();
    ASSERT_EQ(simulator.RequestedPaths(FilesPrefix), QStringList{FilesPrefix + u"1.1/u1"_qs});

    const UpdaterFolder::Run second = folder.RunUpdater();
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.errors, u""_qs);
    EXPECT_EQ(simulator.RequestedPaths(InfoPath), QStringList{InfoPath}) << "the second start checked for updates";

    QString firstErrors;
    for (int waited = 0; !firstErrors.contains(u"another start"_qs) && waited < 60000; waited += 50) {
        first->waitForReadyRead(50);
        firstErrors += QString::fromUtf8(first->readAllStandardError());
    }
    EXPECT_TRUE(firstErrors.contains(u"another start of the updater was sent to this one"_qs))
        << firstErrors.toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);
    first->kill();
    first->waitForFinished(60000);
}

} // namespace

namespace {

// An installed updater (…/usr/bin/velmoro-update) leaves its folder alone and only starts Velmoro.
TEST(UpdaterProgram, PackageManagedInstallOnlyStartsTheProgram)
{
    const TempDir root;
    const QString bin = root.file(u"usr/bin/"_qs);
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(root.file(u"run"_qs)));
    ASSERT_TRUE(QFile::setPermissions(root.file(u"run"_qs), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + u"/VelmoroUpdate"_qs, bin + u"velmoro-update"_qs));
    QFile program(bin + u"velmoro"_qs);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write(UpdaterFolder::LaunchScript(u"installed"_qs));
    program.close();
    ASSERT_TRUE(program.setPermissions(program.permissions() | QFile::ExeOwner));

    SimulatorProcess simulator(root.path(), scenario(publishedReleases()));
    ASSERT_EQ(simulator.Error(), u""_qs);
    ASSERT_TRUE(IniFileControl::SetIniValue(u"Hosts"_qs, u"Update"_qs, simulator.Base(), bin + u"velmoro.ini"_qs));
    ASSERT_TRUE(
        IniFileControl::SetIniValue(u"Application Setting"_qs, u"version"_qs, u"1.0"_qs, bin + u"velmoro.ini"_qs));
    const QByteArray before = [&] {
        QFile f(bin + u"velmoro.ini"_qs);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const QStringList filesBefore = QDir(bin).entryList(QDir::Files);

    QProcess updater;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    env.insert(u"XDG_RUNTIME_DIR"_qs, root.file(u"run"_qs));
    updater.setProcessEnvironment(env);
    updater.start(bin + u"velmoro-update"_qs, {});
    ASSERT_TRUE(updater.waitForFinished(60000));
    const QString errors = QString::fromUtf8(updater.readAllStandardError());
    EXPECT_EQ(updater.exitCode(), 0);
    EXPECT_TRUE(errors.contains(u"package manager"_qs)) << errors.toStdString();
    EXPECT_FALSE(errors.contains(u"[VelmoroUpdate]"_qs)) << "no message box: " << errors.toStdString();
    EXPECT_TRUE(simulator.RequestedPaths(FilesPrefix).isEmpty());

    // The stand-in program ran and nothing else in the folder changed.
    QString launched;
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
    filesAfter.removeAll(QString::fromLatin1(UpdaterFolder::MarkerFile));
    EXPECT_EQ(filesAfter, filesBefore);
    EXPECT_EQ(QDir(root.path()).entryList({u"*update-*"_qs}, QDir::AllEntries | QDir::Hidden), QStringList());
}

} // namespace
