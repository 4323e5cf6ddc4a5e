#pragma once

#include <QString>
#include <QStringList>

namespace velmoro::IniFile {

// The value of key in section of the settings file at filePath; "" when the file, section or key is
// missing. The value is cut to bufferSize - 1 bytes of Shift_JIS text, as a fixed read buffer would.
QString getIniValue(const QString& section, const QString& key, const QString& filePath, int bufferSize = 2048);

// Writes the entry, creating section and file as needed. True on success.
bool setIniValue(const QString& section, const QString& key, const QString& value, const QString& filePath);

// Removes the key from the section. True on success (also when it was not there).
bool deleteIniKey(const QString& section, const QString& key, const QString& filePath);

// All entries of a section in file order; true when at least one entry was read.
bool getIniSection(const QString& section, const QString& filePath, QStringList& keys, QStringList& values);

} // namespace velmoro::IniFile
