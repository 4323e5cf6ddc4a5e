#include "AuctionListView.h"

#include "framework/JapaneseFonts.h"
#include "liststore/AuctionColumns.h"
#include "windows/AuctionIdBox.h"
#include "windows/RemainingTimeDelegate.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTreeView>

#include <QStringList>

#include <algorithm>
#include <array>
#include <iterator>

namespace velmoro {

namespace {

namespace C = AuctionColumns;

struct Column
{
    const QString& field;
    const char16_t* heading;
    int width; // pixels at 96 dpi
    const char16_t* alignment;
    const QString& sortField;
};

// Formatted price and time columns sort by their plain field, so prices sort as numbers.
const std::array<Column, 17> Columns{{
    {C::AuctionId, u"オークションID", 85, u"L", C::AuctionId},
    {C::Title, u"品名", 330, u"L", C::Title},
    {C::State, u"状態", 80, u"C", C::State},
    {C::LimitText, u"設定価格", 80, u"C", C::Limit},
    {C::Quantity, u"設定個数", 30, u"C", C::Quantity},
    {C::PriceText, u"現在の価格", 80, u"C", C::Price},
    {C::HighestBidders, u"最高額入札者", 100, u"C", C::HighestBidders},
    {C::Seller, u"出品者", 100, u"C", C::Seller},
    {C::EndTime, u"終了時間", 160, u"C", C::EndTime},
    // The end time again, shown as the time left and counting down every second.
    {C::EndTime, u"残り時間", 80, u"C", C::EndTime},
    {C::LeadSecondsText, u"設定時間", 80, u"C", C::LeadSeconds},
    {C::Offered, u"数量", 30, u"C", C::Offered},
    {C::BidUnitText, u"入札単位", 80, u"C", C::BidUnit},
    {C::AutoExtension, u"自動延長", 30, u"C", C::AutoExtension},
    {C::Reserve, u"最低落札価格", 30, u"C", C::Reserve},
    {C::BidCount, u"入札件数", 50, u"C", C::BidCount},
    // Whether the bid would go through, as its last check found: shown beside the state.
    {C::BidCheck, u"入札確認", 86, u"L", C::BidCheck},
}};

template <typename Part>
QString joined(Part part)
{
    QStringList entries;
    for (const Column& column : Columns)
        entries << part(column);
    return entries.join(u';');
}

} // namespace

AuctionListView::AuctionListView(QWidget* parent)
    : SelectListView(parent)
{
    // The design's column widths are cut for a 9-point font: at that size the headings fit.
    setGdFont(JapaneseFonts::font(JapaneseFonts::pGothic(), 9));
    setGdColumns(fields());
    setGdColumnsHead(headings());
    setGdColumnsWidth(widths());
    setGdColumnsAlignment(alignments());
    setGdSortColumns(sortFields());
    setGdSortByColumn(true);
    setGdValueFieldIndex(C::AuctionId);
    view()->setItemDelegateForColumn(RemainingColumn, new RemainingTimeDelegate(this));

    QHeaderView* header = view()->header();
    // An auction ID shows whole, whatever letter it starts with.
    const int margin = view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view()) + 1;
    const int idColumn = 0;
    header->resizeSection(
        idColumn,
        std::max(header->sectionSize(idColumn),
                 QFontMetrics(font()).horizontalAdvance(AuctionIdBox::widestId(font())) + 2 * margin + 2));
    // The columns the user watches (state, prices, end and time left) come before the highest bidders
    // and the seller, so that a window of the first size shows them without scrolling.
    for (auto moved = std::rbegin(ShownAfterTimeLeft); moved != std::rend(ShownAfterTimeLeft); ++moved)
        header->moveSection(header->visualIndex(*moved), header->visualIndex(RemainingColumn));
    header->moveSection(header->visualIndex(CheckColumn), header->visualIndex(StateColumn) + 1);
    m_titleDesignWidth = header->sectionSize(TitleColumn);
    connect(header, &QHeaderView::sectionResized, this, [this] {
        if (!m_fitting)
            m_widthsChosen = true;
    });
    m_countdown.setInterval(1000);
    connect(&m_countdown, &QTimer::timeout, this, [this] {
        if (isVisible())
            view()->viewport()->update();
    });
    m_countdown.start();
}

QString AuctionListView::fields()
{
    return joined([](const Column& c) { return c.field; });
}

QString AuctionListView::headings()
{
    return joined([](const Column& c) { return QString::fromUtf16(c.heading); });
}

QString AuctionListView::widths()
{
    return joined([](const Column& c) { return QString::number(c.width); });
}

QString AuctionListView::alignments()
{
    return joined([](const Column& c) { return QString::fromUtf16(c.alignment); });
}

QString AuctionListView::sortFields()
{
    return joined([](const Column& c) { return c.sortField; });
}

bool AuctionListView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view()->viewport() && event->type() == QEvent::Resize)
        fitTitleColumn();
    return SelectListView::eventFilter(watched, event);
}

void AuctionListView::fitTitleColumn()
{
    // Until the user (or saved settings) sets the widths, the title gives up room so that every column
    // up to the time left is in view; it never grows past its design width nor shrinks to nothing.
    if (m_widthsChosen)
        return;
    QHeaderView* header = view()->header();
    int others = 0;
    for (int visual = 0; visual <= header->visualIndex(RemainingColumn); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical != TitleColumn)
            others += header->sectionSize(logical);
    }
    const int least
        = std::min(m_titleDesignWidth, QFontMetrics(font()).horizontalAdvance(QStringLiteral("品名品名品名品名")));
    const int width = std::clamp(view()->viewport()->width() - others, least, m_titleDesignWidth);
    if (width == header->sectionSize(TitleColumn))
        return;
    const QScopedValueRollback fitting(m_fitting, true);
    header->resizeSection(TitleColumn, width);
}

bool AuctionListView::setState(const QString& auctionId, const QString& state)
{
    return updateCell(auctionId, C::State, Value(state));
}

} // namespace velmoro
