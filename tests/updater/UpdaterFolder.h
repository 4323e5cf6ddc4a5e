#pragma once

#include "support/TempDir.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace velmoro::test {

// A program folder holding a copy of the updater built with the test release key, so that the
// updater's program folder is this one, plus a private runtime folder so that concurrent tests do not meet as one
// updater.
class UpdaterFolder
{
public:
    static constexpr const char* MarkerFile = "launched.txt";

    struct Run
    {
        bool finished = false;
        int exitCode = -1;
        QString errors; // standard error: logged reasons and the headless message boxes
    };

    UpdaterFolder();

    QString error() const { return m_error; }
    QString root() const { return m_root.path(); }
    QString program() const; // with a trailing "/"
    QString settingsPath() const { return program() + QStringLiteral("velmoro.ini"); }

    // A settings file naming the update server and, when given, the installed version.
    bool writeSettings(const QString& updateHost, const std::optional<QString>& version);
    // name may lead through folders, which are made.
    bool writeFile(const QString& name, const QByteArray& bytes, bool executable = false);
    // The content, or nothing when the file is missing.
    std::optional<QByteArray> readFile(const QString& name) const;

    // Runs the updater to its end.
    Run runUpdater();
    // Starts the updater and returns at once.
    std::unique_ptr<QProcess> startUpdater();

    // Waits for the launched main program's marker line; "" when none came.
    QString waitForLaunch() const;
    // The update work folder or lock left beside the program folder.
    QStringList stagingLeftovers() const;

    // A stand-in main program that appends tag to the marker file beside itself.
    static QByteArray launchScript(const QString& tag);

private:
    TempDir m_root;
    QString m_error;
};

// The message box line the headless updater prints.
QString messageLine(const QString& text);

} // namespace velmoro::test
