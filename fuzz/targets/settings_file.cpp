// The settings file reader: the bytes of velmoro.ini, read by section and key and written back.
#include "common/IniFile.h"
#include "fuzz/FuzzInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdlib>

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader takes a path; one file per process, rewritten for every input.
    static const QString path
        = QDir::tempPath() + u"/velmoro-fuzz-settings-%1.ini"_qs.arg(QCoreApplication::applicationPid());
    static const bool removedAtExit = std::atexit([] { QFile::remove(path); }) == 0;
    (void)removedAtExit;
    fuzz::FuzzInput in(data, size);
    const QString section = QString::fromUtf8(in.takeField());
    const QString key = QString::fromUtf8(in.takeField());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(in.rest());
    }
    IniFile::getIniValue(section, key, path);
    QStringList keys;
    QStringList values;
    IniFile::getIniSection(section, path, keys, values);
    fuzz::check(keys.size() == values.size(), "one value per key");
    IniFile::setIniValue(section, key, u"値"_qs, path);
    IniFile::deleteIniKey(section, key, path);
    return 0;
}
