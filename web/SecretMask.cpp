/*
 * Hides the values of fields whose names contain passwd or password, in any letter case, behind a
 * fixed mask before they reach notices.
 */
#include "web/SecretMask.h"

#include <QStringList>

namespace velmoro::SecretMask {

namespace {

const QString Mask = QStringLiteral("********");

} // namespace

bool isSecretField(const QString& fieldName)
{
    return fieldName.contains(QLatin1String("passwd"), Qt::CaseInsensitive)
        || fieldName.contains(QLatin1String("password"), Qt::CaseInsensitive);
}

QString valueForNotice(const QString& fieldName, const QString& value)
{
    return isSecretField(fieldName) ? Mask : value;
}

QString maskQuery(const QString& query)
{
    QStringList pairs = query.split(u'&');
    for (QString& pair : pairs) {
        const qsizetype eq = pair.indexOf(u'=');
        // "passwd=abc" becomes "passwd=********"; a pair without "=" or with an empty name stays
        // as it is.
        if (eq > 0 && isSecretField(pair.left(eq)))
            pair = pair.left(eq + 1) + Mask;
    }
    return pairs.join(u'&');
}

} // namespace velmoro::SecretMask
