/*
 * Lets the auction ID box cut pasted text down to an auction ID, and measures the widest ID a font
 * draws.
 */
#include "AuctionIdBox.h"

#include "auction/SiteAddresses.h"

#include <QFontMetrics>

namespace velmoro {

AuctionIdBox::AuctionIdBox(QWidget* parent)
    : StringInputBox(parent)
{
}

QString AuctionIdBox::widestId(const QFont& font)
{
    const QFontMetrics metrics(font);
    QString widest = QStringLiteral("0123456789");
    // Tries each lowercase first letter before nine digits, keeping the widest; starting from ten
    // digits, the result is never narrower than those.
    for (char16_t letter = u'a'; letter <= u'z'; ++letter) {
        const QString id = QChar(letter) + QStringLiteral("123456789");
        if (metrics.horizontalAdvance(id) > metrics.horizontalAdvance(widest))
            widest = id;
    }
    return widest;
}

QString AuctionIdBox::idFromText(const QString& text)
{
    return SiteAddresses::auctionIdFromText(text);
}

QString AuctionIdBox::pastedText(const QString& text)
{
    return StringInputBox::pastedText(idFromText(text));
}

} // namespace velmoro
