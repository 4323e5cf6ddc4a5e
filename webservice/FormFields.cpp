/*
 * Splits a body on "&", decodes each name and value, and keeps the first value of each name. It
 * reads at most MostFields non-empty pairs.
 */
#include "FormFields.h"

#include <QUrl>

namespace velmoro::FormFields {

namespace {

QString decoded(QByteArray part)
{
    // Plus becomes space before percent decoding, so "%2B" still yields a literal "+".
    part.replace('+', ' ');
    return QUrl::fromPercentEncoding(part);
}

} // namespace

QHash<QString, QString> parse(const QByteArray& body)
{
    QHash<QString, QString> fields;
    int read = 0;
    for (const QByteArray& pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        if (++read > MostFields)
            break;
        const int equals = pair.indexOf('=');
        const QString name = decoded(equals < 0 ? pair : pair.left(equals));
        const QString value = equals < 0 ? QString() : decoded(pair.mid(equals + 1));
        if (!fields.contains(name))
            fields.insert(name, value);
    }
    return fields;
}

} // namespace velmoro::FormFields
