#pragma once

#include <QString>

namespace velmoro::SecretMask {

// Notices end up in log files, so values of password fields never appear in them in clear.
bool isSecretField(const QString& fieldName);

// value, or a fixed mask for a password field (the mask does not tell the length).
QString valueForNotice(const QString& fieldName, const QString& value);

// An urlencoded query with the values of password fields masked.
QString maskQuery(const QString& query);

} // namespace velmoro::SecretMask
