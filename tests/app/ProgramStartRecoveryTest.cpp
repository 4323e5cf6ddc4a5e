// Velmoro started after an update whose commit was cut off finishes that update before it reads
// anything of its folder.
#include "support/TempDir.h"

#include "common/AtomicFile.h"
#include "common/IniFile.h"
#include "updating/UpdateJournal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// Returns the file's bytes, or the text "<missing>" when it cannot be opened, so a failed
// comparison shows that the file is absent rather than empty.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Lays out an "app" folder and, beside it, an "app.update" work folder holding new files and a
// journal. It then starts a copy of the program and waits for the work folder to disappear.
// Finally it checks the files and the version that the journal names.
TEST(ProgramStart, FinishesAnInterruptedUpdateFirst)
{
    test::TempDir root;
    const QString app = root.file(u"app"_qs);
    ASSERT_TRUE(QDir().mkpath(app + u"/lib"_qs));
    ASSERT_TRUE(QDir().mkpath(root.file(u"app.update/new/lib"_qs)));
    ASSERT_TRUE(QDir().mkpath(root.file(u"run"_qs)));
    // The folder is made owner-only because it is passed as XDG_RUNTIME_DIR below, and Qt expects
    // that directory to carry owner-only permissions.
    ASSERT_TRUE(QFile::setPermissions(root.file(u"run"_qs), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The program is run from a copy inside the temporary "app" folder, so the folder it works on
    // is this one.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORO_PROGRAM), app + u"/Velmoro"_qs));

    // Every host at a loopback port where nothing listens: the program reaches nothing outside.
    QTcpServer closed;
    // Port 0 lets the system choose a free port; closing the server right after leaves that port
    // with no listener, so any connection to it is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString nowhere = u"http://127.0.0.1:"_qs + QString::number(closed.serverPort());
    closed.close();
    const QString settings = app + u"/velmoro.ini"_qs;
    // Each of the four host keys in the Hosts section gets the same unreachable address.
    for (const QString& key : {u"Auction"_qs, u"Login"_qs, u"Maker"_qs, u"Update"_qs})
        ASSERT_TRUE(IniFile::setIniValue(u"Hosts"_qs, key, nowhere, settings));
    // The version starts at 1.0, so a value of 1.1 after the run can only come from the journal.
    ASSERT_TRUE(IniFile::setIniValue(u"Application Setting"_qs, u"version"_qs, u"1.0"_qs, settings));

    ASSERT_TRUE(AtomicFile::write(app + u"/lib/data.bin"_qs, "old data", 0644));
    ASSERT_TRUE(AtomicFile::write(root.file(u"app.update/new/lib/data.bin"_qs), "new data", 0644));
    ASSERT_TRUE(AtomicFile::write(root.file(u"app.update/new/lib/added.bin"_qs), "added", 0644));
    const auto sha = [](const QByteArray& bytes) {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    };
    // The journal names the target version, the settings file, and each file with the SHA-256 of
    // its new bytes; data.bin, which already exists in app, carries true, and added.bin, which
    // does not, carries false.
    const UpdateJournal journal{
        u"1.1"_qs, settings, {{u"lib/data.bin"_qs, sha("new data"), true}, {u"lib/added.bin"_qs, sha("added"), false}}};
    ASSERT_TRUE(AtomicFile::write(root.file(u"app.update/journal"_qs), journal.toText(), 0600));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program start with no display.
    environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    environment.insert(u"XDG_RUNTIME_DIR"_qs, root.file(u"run"_qs));
    // The config folder is never created, so the program finds no configuration of the user
    // running the test.
    environment.insert(u"XDG_CONFIG_HOME"_qs, root.file(u"config"_qs));
    program.setProcessEnvironment(environment);
    // The program's output and errors go straight to the test's own output.
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(app + u"/Velmoro"_qs, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // qWaitFor polls the condition while processing events, for up to 30 s; the work folder's
    // removal is the sign that the interrupted update was finished.
    const bool recovered = QTest::qWaitFor([&] { return !QFileInfo::exists(root.file(u"app.update"_qs)); }, 30000);
    // The program is killed whatever the outcome, so it never outlives the test.
    program.kill();
    program.waitForFinished(10000);

    // Stops here, because the checks of files and version below would only repeat this failure.
    ASSERT_TRUE(recovered) << "the work folder of the interrupted update is still there";
    EXPECT_EQ(readAll(app + u"/lib/data.bin"_qs), QByteArray("new data"));
    EXPECT_EQ(readAll(app + u"/lib/added.bin"_qs), QByteArray("added"));
    EXPECT_EQ(IniFile::getIniValue(u"Application Setting"_qs, u"version"_qs, settings), u"1.1"_qs);
}

} // namespace
