#pragma once

#include "controls/StringInputBox.h"

namespace velmoro {

// The toolbar's auction ID box: besides an ID it takes a whole item-page address, pasted or dropped,
// and keeps the ID from it, as users copy the address from their browser.
class AuctionIdBox : public StringInputBox
{
    Q_OBJECT
public:
    explicit AuctionIdBox(QWidget* parent = nullptr);

    // The auction ID an item-page, bid-history or remaining-time address names; other text unchanged.
    static QString idFromText(const QString& text);
    // The widest ten-character ID in font (a letter and nine digits, or ten digits), to size the places
    // that show IDs.
    static QString widestId(const QFont& font);

protected:
    QString pastedText(const QString& text) override;
};

} // namespace velmoro
