#include "MainProgram.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmoro"));
    velmoro::MainProgram::Main();
    int rc = 0;
    if (QApplication::topLevelWidgets().isEmpty()) {
        // Nothing opened a window yet: the bidding windows are still to come.
        QTextStream(stderr) << "Velmoro: the framework started and delivered 開始 to the area Main; "
                               "no window is built yet, so the program ends here.\n";
    } else {
        rc = app.exec();
    }
    velmoro::MainProgram::Shutdown();
    return rc;
}
