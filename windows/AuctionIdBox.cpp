#include "AuctionIdBox.h"

#include <QFontMetrics>
#include <QRegularExpression>

namespace velmoro {

AuctionIdBox::AuctionIdBox(QWidget* parent)
    : StringInputBox(parent)
{
}

QString AuctionIdBox::widestId(const QFont& font)
{
    const QFontMetrics metrics(font);
    QString widest = QStringLiteral("0123456789");
    for (char16_t letter = u'a'; letter <= u'z'; ++letter) {
        const QString id = QChar(letter) + QStringLiteral("123456789");
        if (metrics.horizontalAdvance(id) > metrics.horizontalAdvance(widest))
            widest = id;
    }
    return widest;
}

QString AuctionIdBox::idFromText(const QString& text)
{
    // ".../jp/auction/ID", ".../show/bid_hist?aID=ID" and ".../now?ID", with or without a query after.
    static const QRegularExpression address(
        QStringLiteral(
            R"(^\s*(?:https?://)?[^\s/]+(?:/jp)?/(?:auction/|show/bid_hist\?(?:[^\s#]*&)?aID=|now\?)([A-Za-z0-9]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = address.match(text);
    return match.hasMatch() ? match.captured(1) : text;
}

QString AuctionIdBox::pastedText(const QString& text)
{
    return StringInputBox::pastedText(idFromText(text));
}

} // namespace velmoro
