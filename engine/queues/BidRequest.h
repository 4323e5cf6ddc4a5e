#pragma once

#include "base/Currency.h"

#include <QString>

#include <optional>

namespace velmoro {

// One bid waiting in the bid queue, and its form as the six-line "ヤフオク入札Push" text.
struct BidRequest
{
    QString auctionId;
    Currency price;
    qint16 quantity = 0;
    QString loginId;
    QString password;
    QString method;

    // Six lines joined by CR LF: ID, price, quantity, login ID, password, method.
    QString toText() const;
    // nullopt when the text is not six lines, or the price or quantity line is not a number (the
    // quantity must fit 16 bits).
    static std::optional<BidRequest> fromText(const QString& text);
};

} // namespace velmoro
