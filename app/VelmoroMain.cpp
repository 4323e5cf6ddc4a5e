#include "CommandLine.h"
#include "ControlClient.h"
#include "MainProgram.h"
#include "TerminationSignals.h"

#include "windows/MainWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include <cstring>

namespace {

// The same parser for the console-only pass and the real one.
struct Options
{
    QCommandLineParser parser;
    QCommandLineOption settings{QStringLiteral("settings"),
                                QStringLiteral("The settings file (default: velmoro.ini beside the program when "
                                               "that folder is writable, else ~/.config/velmoro/velmoro.ini)."),
                                QStringLiteral("file")};
    QCommandLineOption headless{QStringLiteral("headless"),
                                QStringLiteral("Runs without any window (no display needed): the log goes to "
                                               "standard error, the commands below drive it.")};
    Options()
    {
        parser.setApplicationDescription(
            QStringLiteral("Bids on Yahoo! Auctions Japan shortly before each auction ends.\n\n")
            + velmoro::CommandLine::summary());
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOption(settings);
        parser.addOption(headless);
    }
};

void nameProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("Velmoro"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORO_VERSION));
}

// Help, version and a wrong option only print; they must work without a display.
bool onlyPrints(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(arg, option) == 0)
                return true;
        }
    }
    return false;
}

bool isHeadless(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // "velmoro add …" and the other commands talk to the running program and need no display; a word
    // that is no command is refused there too, instead of starting the program.
    if (argc > 1 && argv[1][0] != '-') {
        QCoreApplication console(argc, argv);
        nameProgram();
        return velmoro::ControlClient::run(console.arguments().mid(1));
    }
    if (onlyPrints(argc, argv)) {
        QCoreApplication console(argc, argv);
        nameProgram();
        Options options;
        options.parser.process(console); // prints and exits
        return 0;
    }
    const bool headless = isHeadless(argc, argv);
    // Without a screen nothing may open a window, and no display may be needed: the queue windows exist
    // (they are never shown), on the platform that draws nowhere.
    if (headless)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    nameProgram();
    // Docks and Wayland sessions match the program's windows to its menu entry by this name.
    QGuiApplication::setDesktopFileName(velmoro::MainWindow::desktopFileName());
    QApplication::setWindowIcon(velmoro::MainWindow::programIcon());
    Options options;
    options.parser.process(app);

    // The program ends with its main window, which only a confirmed exit closes.
    app.setQuitOnLastWindowClosed(false);
    const velmoro::TerminationSignals termination(&velmoro::MainProgram::endWithoutAsking);
    velmoro::MainProgram::run(options.parser.value(options.settings), headless);
    int rc = 0;
    if (!headless && QApplication::topLevelWidgets().isEmpty())
        QTextStream(stderr) << "Velmoro: no window could be opened.\n";
    else
        rc = app.exec();
    velmoro::MainProgram::shutdown();
    return rc;
}
