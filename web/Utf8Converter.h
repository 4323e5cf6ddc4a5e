#pragma once

#include <QByteArray>
#include <QString>

namespace velmoro::Utf8Converter {

// Decodes one-, two- and three-byte UTF-8 sequences; every other byte becomes replacement (dropped
// when replacement is empty) and decoding resumes at the next byte.
QString utf8ToString(const QByteArray& bytes, const QString& replacement);

} // namespace velmoro::Utf8Converter
