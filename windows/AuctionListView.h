#pragma once

#include "controls/SelectListView.h"

#include <QTimer>

namespace velmoro {

// The auction list as the main panel and the grouping window show it: fifteen columns of the auction
// list and the time left of each auction, counting down every second, keyed by auction ID, sorted by a
// header click on the plain field behind each formatted column.
class AuctionListView : public SelectListView
{
    Q_OBJECT
public:
    // The column that shows the time left of each auction.
    static constexpr int RemainingColumn = 9;
    static constexpr int TitleColumn = 1;
    static constexpr int StateColumn = 2;
    static constexpr int CheckColumn = 16;
    // The highest bidders and the seller, shown after the time left.
    static constexpr int ShownAfterTimeLeft[2] = {6, 7};

    explicit AuctionListView(QWidget* parent = nullptr);

    // The ";"-separated column properties this view is built from, in column order.
    static QString fields();
    static QString headings();
    static QString widths();
    static QString alignments();
    static QString sortFields();

    // Writes the "状態" cell of the auction's row in place, without reloading the list; false when no
    // row holds the auction.
    bool setState(const QString& auctionId, const QString& state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitTitleColumn();

    QTimer m_countdown;
    int m_titleDesignWidth = 0;
    bool m_fitting = false;
    bool m_widthsChosen = false;
};

} // namespace velmoro
