#include "MainProgram.h"
#include "TerminationSignals.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmoro"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORO_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Bids on Yahoo! Auctions Japan shortly before each auction ends."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"),
        QStringLiteral("The settings file (default: velmoro.ini beside the program)."),
        QStringLiteral("file"));
    parser.addOption(settingsOption);
    parser.process(app);

    // The program ends with its main window, which only a confirmed exit closes.
    app.setQuitOnLastWindowClosed(false);
    const velmoro::TerminationSignals termination(&velmoro::MainProgram::EndWithoutAsking);
    velmoro::MainProgram::Main(parser.value(settingsOption));
    int rc = 0;
    if (QApplication::topLevelWidgets().isEmpty())
        QTextStream(stderr) << "Velmoro: no window could be opened.\n";
    else
        rc = app.exec();
    velmoro::MainProgram::Shutdown();
    return rc;
}
