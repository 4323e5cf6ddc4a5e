#include "UpdaterProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The single-instance check goes by this name.
    QApplication::setApplicationName(QStringLiteral("VelmoroUpdate"));
    velmoro::UpdaterProgram::Main();
    return 0;
}
