/*
 * Converts a bid request to and from its six-line CR LF text.
 */
#include "BidRequest.h"

#include "base/Value.h"

#include <QStringList>

namespace velmoro {

QString BidRequest::toText() const
{
    return QStringList{auctionId, price.toString(), QString::number(quantity), loginId, password, method}.join(
        QStringLiteral("\r\n"));
}

std::optional<BidRequest> BidRequest::fromText(const QString& text)
{
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.size() != 6)
        return std::nullopt;
    bool priceOk = false;
    bool quantityOk = false;
    const Currency price = Value(lines.at(1)).toCurrency(&priceOk);
    const qint32 quantity = Value(lines.at(2)).toLong(&quantityOk);
    // A blank price line is rejected whatever the conversion reports. The quantity is
    // range-checked before the narrowing cast, so "40000" gives nullopt rather than a wrapped
    // value.
    if (!priceOk || lines.at(1).trimmed().isEmpty() || !quantityOk || quantity < -32768 || quantity > 32767)
        return std::nullopt;
    return BidRequest{lines.at(0), price, static_cast<qint16>(quantity), lines.at(3), lines.at(4), lines.at(5)};
}

} // namespace velmoro
