// The updater's work class and window inside the test process.
#include "SimulatorProcess.h"
#include "UpdaterFolder.h"

#include "common/IniFile.h"
#include "shared/ModalAnswers.h"
#include "updater/ProgressWindow.h"
#include "updater/ReleaseKey.h"
#include "updater/UpdateRun.h"

#include <QFile>
#include <QJsonArray>
#include <QLabel>

#include <gtest/gtest.h>

using namespace velmoro;
using namespace velmoro::test;

namespace {

// Reads the key file named by the build definition, and uses the first line that is not a '#'
// comment and not blank. Returns an empty key when the file cannot be opened or has no such line.
ReleaseKey testKey()
{
    QFile file(QStringLiteral(VELMORO_TEST_RELEASE_PUBLIC_KEY_FILE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith('#') && !line.trimmed().isEmpty())
            return ReleaseKey::fromText(QString::fromLatin1(line));
    }
    return {};
}

// Collects the message boxes instead of showing them.
class RecordedAnswers : public ModalAnswers
{
public:
    // Hooks itself in on construction and unhooks with nullptr on destruction, so the hook lasts
    // exactly as long as the object's scope.
    RecordedAnswers() { ModalAnswers::install(this); }
    ~RecordedAnswers() override { ModalAnswers::install(nullptr); }
    // Records each request and picks its first choice; value(0) yields an empty string when there
    // are no choices.
    std::optional<QString> answer(const ModalRequest& request) override
    {
        requests.append(request);
        return request.choices.value(0);
    }
    QList<ModalRequest> requests;
};

TEST(UpdateRun, WithoutSettingsFileUpdatesAndCreatesIt)
{
    UpdaterFolder folder;
    ASSERT_EQ(folder.error(), u""_qs);
    // The "Velmoro-2.0" tag lets waitForLaunch tell which program the updater started.
    const QByteArray program = UpdaterFolder::launchScript(u"Velmoro-2.0"_qs);
    const QJsonObject scenario{
        {u"name"_qs, u"no settings"_qs},
        {u"update"_qs,
         QJsonObject{{u"releases"_qs,
                      QJsonArray{QJsonObject{{u"version"_qs, u"2.0"_qs},
                                             {u"program"_qs, u"Velmoro"_qs},
                                             {u"files"_qs,
                                              QJsonArray{QJsonObject{{u"name"_qs, u"Velmoro"_qs},
                                                                     {u"content"_qs, QString::fromUtf8(program)},
                                                                     {u"sha256"_qs, u"auto"_qs}}}}}}}}}};
    SimulatorProcess simulator(folder.root(), scenario);
    ASSERT_EQ(simulator.error(), u""_qs);
    // Precondition: no settings file exists before the run.
    ASSERT_FALSE(folder.readFile(u"velmoro.ini"_qs));

    RecordedAnswers answers;
    ASSERT_FALSE(testKey().isEmpty());
    // waitFor blocks until the runUpdate coroutine completes.
    QCoro::waitFor(UpdateRun(folder.program(), simulator.base(), testKey()).runUpdate());

    EXPECT_TRUE(answers.requests.isEmpty());
    // The run created the settings file and wrote the installed version into it.
    EXPECT_EQ(IniFile::getIniValue(u"Application Setting"_qs, u"version"_qs, folder.settingsPath()), u"2.0"_qs);
    EXPECT_EQ(folder.readFile(u"Velmoro"_qs), std::optional<QByteArray>(program));
    EXPECT_EQ(folder.waitForLaunch(), u"Velmoro-2.0"_qs);
}

TEST(UpdateRun, MessagesHaveTheUpdaterTitleAndAnOkButton)
{
    UpdaterFolder folder;
    ASSERT_EQ(folder.error(), u""_qs);
    RecordedAnswers answers;
    QCoro::waitFor(
        UpdateRun(folder.program(), u"http://127.0.0.1:"_qs + QString::number(closedPort()), testKey()).runUpdate());
    ASSERT_EQ(answers.requests.size(), 1);
    EXPECT_EQ(answers.requests[0].title, u"VelmoroUpdate"_qs);
    EXPECT_EQ(answers.requests[0].text, u"実行ファイルが指定されていません。"_qs);
    EXPECT_EQ(answers.requests[0].choices, QStringList{u"OK"_qs});
}

// A build without a release key trusts no update: it asks the server nothing and starts the program.
TEST(UpdateRun, WithoutAReleaseKeyInstallsNothingAndStartsTheProgram)
{
    UpdaterFolder folder;
    ASSERT_EQ(folder.error(), u""_qs);
    const QJsonObject scenario{
        {u"name"_qs, u"keyless"_qs},
        {u"update"_qs,
         QJsonObject{
             {u"releases"_qs,
              QJsonArray{QJsonObject{
                  {u"version"_qs, u"2.0"_qs},
                  {u"program"_qs, u"Velmoro"_qs},
                  {u"files"_qs, QJsonArray{QJsonObject{{u"name"_qs, u"Velmoro"_qs}, {u"content"_qs, u"new"_qs}}}}}}}}}};
    SimulatorProcess simulator(folder.root(), scenario);
    ASSERT_EQ(simulator.error(), u""_qs);
    // The settings name the simulator and version 1.0, so only the empty key stands between this
    // run and an update.
    ASSERT_TRUE(folder.writeSettings(simulator.base(), u"1.0"_qs));
    const QByteArray program = UpdaterFolder::launchScript(u"Velmoro-1.0"_qs);
    ASSERT_TRUE(folder.writeFile(u"Velmoro"_qs, program, true));

    RecordedAnswers answers;
    QCoro::waitFor(UpdateRun(folder.program(), simulator.base(), ReleaseKey()).runUpdate());

    EXPECT_TRUE(answers.requests.isEmpty());
    // No request under /update_exe/ reached the simulator.
    EXPECT_TRUE(simulator.requestedPaths(u"/update_exe/"_qs).isEmpty());
    EXPECT_EQ(folder.readFile(u"Velmoro"_qs), std::optional<QByteArray>(program));
    EXPECT_EQ(folder.waitForLaunch(), u"Velmoro-1.0"_qs);
    EXPECT_EQ(IniFile::getIniValue(u"Application Setting"_qs, u"version"_qs, folder.settingsPath()), u"1.0"_qs);
}

TEST(UpdateRun, UpdateServerFromTheSettingsFile)
{
    TempDir dir;
    const QString ini = dir.file(u"velmoro.ini"_qs);
    // With no settings file the default host is used. A configured host has its surrounding spaces
    // and trailing '/' removed.
    EXPECT_EQ(UpdateRun::updateHostFromSettings(ini), u"https://update.velmoro.jp"_qs);
    ASSERT_TRUE(IniFile::setIniValue(u"Hosts"_qs, u"Update"_qs, u" http://127.0.0.1:8080/ "_qs, ini));
    EXPECT_EQ(UpdateRun::updateHostFromSettings(ini), u"http://127.0.0.1:8080"_qs);
    EXPECT_EQ(UpdateRun::fileNameOfURL(u"http://h/update/B.exe "_qs), u"B.exe"_qs);
}

TEST(ProgressWindow, CaptionAndSizeFollowTheFile)
{
    ProgressWindow window;
    QLabel* label = window.messageLabel();
    EXPECT_EQ(label->objectName(), u"Lメッセージ"_qs);
    EXPECT_EQ(label->text(), u"実行ファイルを更新しています。"_qs);
    // The message label's font is 11.25 points.
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 11.25);
    EXPECT_FALSE(window.isVisible());

    window.showProgress(u"1.2"_qs, u"a.exe"_qs);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(label->text(), u"(1.2) a.exe を更新しています。"_qs);
    const QSize shortCaption = label->size();
    EXPECT_EQ(label->pos(), QPoint(15, 15));
    // The label sits at (15,15), and the window is 35 px larger in each direction. For example, a
    // 200x20 label gives a 235x55 window.
    EXPECT_EQ(window.size(), shortCaption + QSize(35, 35));

    window.showProgress(u"1.2"_qs, u"a-much-longer-file-name-than-before.exe"_qs);
    // A longer file name widens the label, and the window is resized from it again.
    EXPECT_GT(label->width(), shortCaption.width());
    EXPECT_EQ(label->pos(), QPoint(15, 15));
    EXPECT_EQ(window.size(), label->size() + QSize(35, 35));
    EXPECT_EQ(window.windowTitle(), u"VelmoroUpdate"_qs);
}

} // namespace
