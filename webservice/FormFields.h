#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace velmoro {

// The fields of an application/x-www-form-urlencoded body (or a query string): "+" is a space, %XX a
// byte of UTF-8. A field that appears twice keeps its first value; at most MostFields are read.
namespace FormFields {

inline constexpr int MostFields = 64;

QHash<QString, QString> parse(const QByteArray& body);

} // namespace FormFields
} // namespace velmoro
