#include "web/DomainName.h"

#include "common/StringHelpers.h"

#include <QUrl>

#include <algorithm>

namespace velmoro::DomainName {

QString canonical(const QString& name)
{
    QString text = StringHelpers::trimSpaces(name);
    while (text.startsWith(u'.'))
        text.remove(0, 1);
    if (text.endsWith(u'.'))
        text.chop(1);
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() < 0x80; });
    if (!ascii) {
        // Anything that is no valid international name stays as written, in lower case, and so
        // matches no host.
        const QByteArray ace = QUrl::toAce(text);
        if (!ace.isEmpty())
            return QString::fromLatin1(ace).toLower();
    }
    return text.toLower();
}

} // namespace velmoro::DomainName
