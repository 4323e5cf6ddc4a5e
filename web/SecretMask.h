#pragma once

#include <QString>

namespace velmoro::SecretMask {

// Notices end up in log files, so values of password fields never appear in them in clear.
bool IsSecretField(const QString& fieldName);

// value, or a fixed mask for a password field (the mask does not tell the length).
QString ValueForNotice(const QString& fieldName, const QString& value);

// An urlencoded query with the values of password fields masked.
QString MaskQuery(const QString& query);

} // namespace velmoro::SecretMask
