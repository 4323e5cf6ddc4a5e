#include "UpdaterProgram.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstring>

namespace {

void nameProgram()
{
    // The single-instance check goes by this name.
    QCoreApplication::setApplicationName(QStringLiteral("VelmoroUpdate"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORO_VERSION));
}

void parse(QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Brings the installed Velmoro files up to date from the update server, then starts Velmoro."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);
}

// Help and version only print; they must work without a display.
bool onlyPrints(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (onlyPrints(argc, argv)) {
        QCoreApplication console(argc, argv);
        nameProgram();
        parse(console); // prints and exits
        return 0;
    }
    QApplication app(argc, argv);
    nameProgram();
    parse(app);
    // The run ends the program once it is done: its downloads wait in the application's own loop.
    QCoro::connect(velmoro::UpdaterProgram::run(), &app, [] {
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    });
    return app.exec();
}
