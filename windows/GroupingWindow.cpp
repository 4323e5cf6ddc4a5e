/*
 * Builds the grouping panel from design rectangles in twips; two handlers then lay out each pane
 * again when it reports a resize. The upper pane puts the auction list beside the registration
 * panel, the lower one puts the grouped list beside the count list, and the splitter between them
 * fills the panel. List clicks and purchase-count edits go to the logic as data, and each button
 * goes as a message named like itself. received writes incoming data into the matching control.
 */
#include "GroupingWindow.h"

#include "controls/Button.h"
#include "controls/Container.h"
#include "controls/DesignBox.h"
#include "controls/NormalLabel.h"
#include "controls/NumericInputBox.h"
#include "controls/PaneSplitter.h"
#include "controls/SelectListView.h"
#include "framework/FormBridge.h"
#include "framework/JapaneseFonts.h"
#include "framework/Twips.h"
#include "keywords/AuctionListColumns.h"
#include "keywords/GroupingKeywords.h"
#include "keywords/PanelKeywords.h"
#include "windows/AccessibleNames.h"
#include "windows/AuctionListView.h"
#include "windows/PanelLayout.h"
#include "windows/ViewStateKeeper.h"

#include <QPushButton>
#include <QTreeView>

#include <algorithm>

namespace velmoro {

namespace {

using PanelLayout::addLabel;
using PanelLayout::fromTwips;

constexpr quint32 Navy = 8388608;

void styleAsTitle(DesignBox* box, const QString& text)
{
    box->setGdSpecialEffect(4);
    box->setGdDesignLock(false);
    box->setGdBackStyle(true);
    box->setGdBackColor(Navy);
    box->setGdText(text);
}

QFont listFont()
{
    return JapaneseFonts::font(JapaneseFonts::pGothic(), 9);
}

} // namespace

// Members are initialised in declaration order, so each pane exists before the lists created
// inside it.
GroupingWindow::GroupingWindow(const QString& settingsPath, QWidget* parent)
    : ChildPanel(10875, 7260, parent)
    // The splitter goes first so that it lies behind the panes and shows only in the bar between them.
    , m_splitter(new PaneSplitter(this))
    , m_groupingPane(new Container(this))
    , m_auctions(new AuctionListView(m_groupingPane))
    , m_registration(new Container(m_groupingPane))
    , m_groupListPane(new Container(this))
    , m_grouped(new SelectListView(m_groupListPane))
    , m_counts(new SelectListView(m_groupListPane))
{

    m_splitter->setObjectName(QStringLiteral("SEグルーピング"));
    m_groupingPane->setObjectName(QStringLiteral("CTグルーピング"));
    // Only the design's size is taken; arrangeGroupingPane places the pane's children again
    // whenever the pane reports a resize.
    m_groupingPane->resize(fromTwips(0, 0, 9930, 3210, this).size());
    m_auctions->setObjectName(PanelKeys::AuctionListView);
    m_auctions->setGeometry(fromTwips(135, 165, 6885, 2700, this));
    m_registration->setObjectName(QStringLiteral("CT登録パネル"));
    m_registration->setGeometry(fromTwips(6990, 135, 2520, 2940, this));
    // Must run before the connections at the end of the constructor, which use the m_purchaseCount
    // this creates.
    buildRegistrationPanel();

    m_groupListPane->setObjectName(QStringLiteral("CTグループリスト"));
    m_groupListPane->resize(fromTwips(0, 0, 10080, 2745, this).size());
    m_grouped->setObjectName(QStringLiteral("LVグルーピングリスト"));
    m_grouped->setGdFont(listFont());
    m_grouped->setGdColumns(QStringLiteral("オークションID;グループ;品名;終了時間"));
    m_grouped->setGdColumnsHead(QStringLiteral("オークションID;グループ;品名;終了時間"));
    m_grouped->setGdColumnsWidth(QStringLiteral("105;80;450;160"));
    m_grouped->setGdColumnsAlignment(QStringLiteral("L;C;L;C"));
    m_grouped->setGdSortColumns(QStringLiteral("オークションID;グループ;品名;終了時間"));
    m_grouped->setGdSortByColumn(true);
    // A clicked row's value is its auction ID, which the clicked handler below sends as the
    // selected auction.
    m_grouped->setGdValueFieldIndex(AuctionColumns::AuctionId);
    m_grouped->setGeometry(fromTwips(150, 90, 7575, 2475, this));
    m_counts->setObjectName(QStringLiteral("LVグルーピング個数リスト"));
    m_counts->setGdFont(listFont());
    m_counts->setGdColumns(QStringLiteral("グループ;購入個数;落札個数"));
    m_counts->setGdColumnsHead(QStringLiteral("グループ;購入個数;落札個数"));
    m_counts->setGdColumnsWidth(QStringLiteral("40;60;60"));
    m_counts->setGdColumnsAlignment(QStringLiteral("L;C;C"));
    m_counts->setGdColumnsButton(false);
    m_counts->setGdSortColumns(QString());
    // A clicked row's value is its group, sent as the selected group.
    m_counts->setGdValueFieldIndex(GroupingKeys::Group);
    m_counts->setGeometry(fromTwips(6915, 180, 2505, 1995, this));

    connect(m_groupingPane, &Container::resized, this, &GroupingWindow::arrangeGroupingPane);
    connect(m_groupListPane, &Container::resized, this, &GroupingWindow::arrangeGroupListPane);
    // Stacked panes; the lower one keeps its height when the window grows.
    m_splitter->setTileMode(0);
    m_splitter->attachObjects(m_groupingPane, m_groupListPane, false, 200, 1);
    m_splitter->setMinTilePixels(200);
    m_splitter->setMaxTilePixels(60);
    // The splitter fills the panel but for the margin, and ChildPanel refits it on each panel
    // resize.
    setFilling(m_splitter);
    AccessibleNames::name(*m_auctions, *m_auctions->view(), QStringLiteral("オークション入札リスト"));
    AccessibleNames::name(*m_grouped, *m_grouped->view(), QStringLiteral("グルーピングリスト"));
    AccessibleNames::name(*m_counts, *m_counts->view(), QStringLiteral("グルーピング個数リスト"));
    // The splitter is kept beside the three lists so that the bar's position is stored with the
    // columns.
    ViewStateKeeper& kept = keepArrangement(settingsPath);
    kept.keep(m_auctions, QStringLiteral("GroupingAuctionList"));
    kept.keep(m_grouped, QStringLiteral("GroupingList"));
    kept.keep(m_counts, QStringLiteral("GroupCountList"));
    kept.keep(m_splitter, QStringLiteral("GroupingSplitter"));

    // The cast gives the braced list one element type; the auction list and the grouped list both
    // report a click as the selected auction, with the row's value.
    for (SelectListView* list : {static_cast<SelectListView*>(m_auctions), m_grouped}) {
        connect(list, &SelectListView::clicked, this, [this, list] {
            bridge()->sendData(PanelKeys::SelectedAuction, Value(list->value()));
        });
    }
    connect(m_counts, &SelectListView::clicked, this, [this] {
        bridge()->sendData(GroupingKeys::SelectedGroup, Value(m_counts->value()));
    });
    // A null count is sent as it is; a count of 12 goes out as Value::integer(12) after the cast
    // to qint16.
    connect(m_purchaseCount, &NumericInputBox::updatedByUser, this, [this] {
        const Value count = m_purchaseCount->value();
        // The logic keeps counts as 16-bit integers; the box holds at most 99.
        bridge()->sendData(GroupingKeys::PurchaseEntry,
                           count.isNull() ? count : Value::integer(static_cast<qint16>(count.toLong())));
    });
}

// Builds the panel top to bottom: the grouping title, buttons A to E and 解除, then the
// purchase-count title, the count box between its labels, 更新 and 落札個数リセット.
void GroupingWindow::buildRegistrationPanel()
{
    auto* title = new DesignBox(m_registration);
    title->setObjectName(QStringLiteral("DesignBox2"));
    title->setGeometry(fromTwips(0, 0, 2490, 420, this));
    styleAsTitle(title, QStringLiteral("グルーピング"));

    // Beside 解除 rather than over the title box, where the design's top would hide it.
    addLabel(m_registration,
             QStringLiteral("NormalLabel1"),
             QStringLiteral("グループ"),
             fromTwips(540, 967, 825, 225, this));

    // The object name doubles as the message sent on click, so renaming a button changes what the
    // logic receives.
    const auto addButton = [this](const QString& name, const QString& caption, const QRect& at) {
        auto* button = new Button(m_registration);
        button->setObjectName(name);
        button->setCaption(caption);
        button->setGeometry(at);
        AccessibleNames::nameByCaption(*button);
        connect(button, &Button::clicked, this, [this, name] { bridge()->sendMessage(name); });
        return button;
    };
    const QString letters = QStringLiteral("ABCDE");
    const QString captions = QStringLiteral("ＡＢＣＤＥ");
    // A starts at 15 twips and E at 15 + 510 × 4 = 2055, ending at 2460 inside the 2490-twip
    // title. The name adds the ASCII letter to the Assign message; the caption shows the
    // full-width one.
    for (int i = 0; i < letters.size(); ++i) {
        Button* button = addButton(
            GroupingMessages::Assign + letters.at(i), captions.at(i), fromTwips(15 + 510 * i, 465, 405, 360, this));
        // A lone full-width letter says little to a screen reader.
        AccessibleNames::name(*button, *button->innerButton(), QStringLiteral("グループ") + letters.at(i));
    }
    addButton(GroupingMessages::Release, QStringLiteral("解除"), fromTwips(1545, 900, 930, 360, this));

    auto* countTitle = new DesignBox(m_registration);
    countTitle->setObjectName(QStringLiteral("DesignBox1"));
    countTitle->setGeometry(fromTwips(0, 1425, 2490, 420, this));
    styleAsTitle(countTitle, QStringLiteral("グルーピング購入個数"));

    // Kept so the count box can take its accessible name from this label.
    NormalLabel* most = addLabel(
        m_registration, QStringLiteral("NormalLabel4"), QStringLiteral("最大"), fromTwips(60, 2010, 450, 225, this));
    m_purchaseCount = new NumericInputBox(m_registration);
    m_purchaseCount->setObjectName(QStringLiteral("TBグルーピング購入個数"));
    m_purchaseCount->setGdCommaDisplay(false);
    // Two integer digits and a maximum of 99, the bound the 16-bit cast in the constructor relies
    // on; the box starts at 1.
    m_purchaseCount->setGdIntPartLength(2);
    m_purchaseCount->setGdMaxLimit(Value(qint32(99)));
    m_purchaseCount->setValue(Value(qint32(1)));
    m_purchaseCount->setGeometry(fromTwips(615, 1950, 570, 345, this));
    AccessibleNames::nameByLabel(*m_purchaseCount, *most, QStringLiteral("グルーピング購入個数"));
    addLabel(
        m_registration, QStringLiteral("NormalLabel3"), QStringLiteral("個"), fromTwips(1275, 2010, 225, 225, this));
    addButton(GroupingMessages::UpdatePurchase, QStringLiteral("更新"), fromTwips(1635, 1950, 825, 360, this));
    addButton(GroupingMessages::ClearWon, QStringLiteral("落札個数リセット"), fromTwips(0, 2415, 2460, 360, this));
}

// Pins the registration panel to the pane's right edge at its own width; the auction list takes
// the rest, less the margin, at full height. In a pane narrower than that panel, the panel gets a
// negative x and the list's width clamps at 0.
void GroupingWindow::arrangeGroupingPane()
{
    const int width = m_groupingPane->width();
    m_registration->move(width - m_registration->width(), 0);
    m_auctions->setGeometry(
        0, 0, std::max(0, width - m_registration->width() - PanelLayout::Margin), m_groupingPane->height());
}

// Same split below: the count list keeps its width at the right edge with full height, and the
// grouped list fills the rest less the margin, clamped at 0.
void GroupingWindow::arrangeGroupListPane()
{
    const int width = m_groupListPane->width();
    const int height = m_groupListPane->height();
    m_counts->setGeometry(width - m_counts->width(), 0, m_counts->width(), height);
    m_grouped->setGeometry(0, 0, std::max(0, width - m_counts->width() - PanelLayout::Margin), height);
}

// Unlisted keywords are ignored. A selected auction is shown in both lists that carry auction IDs,
// and a purchase entry goes into the box as the raw value, null included.
void GroupingWindow::received(const QString& keyword, const QString& indexKey, const Value& value)
{
    if (keyword == PanelKeys::AuctionList) {
        m_auctions->setValueXML(value.toString());
    } else if (keyword == PanelKeys::SelectedAuction) {
        m_auctions->setValue(value.toString());
        m_grouped->setValue(value.toString());
    } else if (keyword == GroupingKeys::GroupedList) {
        m_grouped->setValueXML(value.toString());
    } else if (keyword == GroupingKeys::CountList) {
        m_counts->setValueXML(value.toString());
    } else if (keyword == GroupingKeys::SelectedGroup) {
        m_counts->setValue(value.toString());
    } else if (keyword == GroupingKeys::PurchaseEntry) {
        m_purchaseCount->setValue(value);
    } else if (keyword == PanelKeys::RowState) {
        // The grouped list follows with the next whole list.
        m_auctions->setState(indexKey, value.toString());
    }
}

} // namespace velmoro
