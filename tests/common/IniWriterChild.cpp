// Helper process for the interrupted-write test: rewrites one large settings value for ever, so the
// test can kill it at a moment when a write is under way.
#include "common/IniFile.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int size = QString::fromLatin1(argv[2]).toInt();
    for (int round = 0;; ++round) {
        const QChar letter = round % 2 ? u'B' : u'C';
        velmoro::IniFile::setIniValue(QStringLiteral("S"), QStringLiteral("big"), QString(size, letter), path);
        if (round == 0) {
            std::puts("started");
            std::fflush(stdout);
        }
    }
}
