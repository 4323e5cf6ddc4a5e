/*
 * Builds the toolbar's panel menu and its three lines of labels, boxes and buttons, each placed
 * through place at a design rectangle in twips, then calls placeControls once they all exist.
 * placeControls converts every stored rectangle to pixels. It then widens or shifts controls along
 * each line so that captions, a whole auction ID and the bidding-method choices fit, with
 * widthNeeded giving each control's need. Controls are found by object name among the toolbar's
 * direct children, so those names tie the layout and the accessible names together.
 */
#include "MainToolbar.h"

#include "base/Value.h"
#include "controls/Button.h"
#include "controls/ControlFrame.h"
#include "controls/InputBoxBase.h"
#include "controls/NormalLabel.h"
#include "controls/NumberDisplay.h"
#include "controls/NumericInputBox.h"
#include "controls/OptionButton.h"
#include "controls/OptionGroup.h"
#include "controls/SelectButton.h"
#include "controls/SeparateLine.h"
#include "controls/StringInputBox.h"
#include "controls/TextDisplay.h"
#include "framework/JapaneseFonts.h"
#include "framework/Twips.h"
#include "keywords/Areas.h"
#include "keywords/AuctionListColumns.h"
#include "keywords/MainKeywords.h"
#include "windows/AccessibleNames.h"
#include "windows/AuctionIdBox.h"
#include "windows/PanelLayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace velmoro {

namespace {

constexpr quint32 DarkBlue = 12582912; // 0x00BBGGRR

} // namespace

MainToolbar::MainToolbar(QWidget* parent)
    : QWidget(parent)
    , m_topLine(new SeparateLine(this))
    , m_bottomLine(new SeparateLine(this))
{
    setObjectName(QStringLiteral("UCToolbar1"));

    // Each of the four select buttons carries an area keyword as its selected value; they sit 390
    // twips apart and are 360 high.
    m_panelMenu = place(new OptionGroup(this), MainKeys::PanelChoice, QRect(120, 90, 1350, 1710));
    m_panelMenu->setGdSpecialEffect(8);
    const struct
    {
        const char16_t* name;
        const char16_t* caption;
        const QString& value;
        int top;
    } panels[] = {{u"SelectButton1", u"メイン", Areas::MainPanel, 75},
                  {u"SelectButton3", u"Bidブラウザ", Areas::Browser, 465},
                  {u"SelectButton2", u"入札ログ", Areas::Log, 855},
                  {u"SelectButton4", u"グルーピング", Areas::Grouping, 1245}};
    for (const auto& panel : panels) {
        auto* button
            = place(new SelectButton(m_panelMenu), QString::fromUtf16(panel.name), QRect(75, panel.top, 1185, 360));
        button->setFont(JapaneseFonts::font(JapaneseFonts::gothic(), 9));
        button->setCaption(QString::fromUtf16(panel.caption));
        button->setSelectedValue(panel.value);
    }

    // The login line.
    addLabel(QStringLiteral("NormalLabel9"), QStringLiteral("ログインID"), QRect(1905, 225, 780, 180));
    // Passing true centres the text; of the text displays, only the item name passes false.
    m_loginId = addTextDisplay(QStringLiteral("TXLoginID"), QRect(2760, 135, 1305, 345), true);
    addLabel(QStringLiteral("NormalLabel10"), QStringLiteral("ログイン状況"), QRect(4170, 240, 975, 180));
    m_loginState = addTextDisplay(QStringLiteral("TXログイン状況"), QRect(5220, 135, 855, 345), true);
    addButton(MainMessages::SignInAgain, QStringLiteral("再ログイン(&L)"), QRect(6135, 135, 1110, 360));
    addButton(MainMessages::Clean, QStringLiteral("掃除(&C)"), QRect(7785, 135, 780, 360));
    addButton(MainMessages::Fetch, QStringLiteral("最新情報取得(&G)"), QRect(8625, 135, 1485, 360));
    addButton(MainMessages::FetchAll, QStringLiteral("すべて最新取得(&A)"), QRect(10170, 135, 1485, 360));

    // The auction entry line.
    addLabel(QStringLiteral("NormalLabel2"), QStringLiteral("オークションID"), QRect(1605, 675, 1095, 180));
    // At most ten characters, limited to the character kinds enabled below.
    m_auctionId = place(new AuctionIdBox(this), QStringLiteral("TBオークションID"), QRect(2775, 585, 1290, 345));
    m_auctionId->setGdMaxLength(10);
    m_auctionId->setGdIMEType(1);
    m_auctionId->setGdLimitMode(true);
    m_auctionId->setGdLimitNumeric(true);
    m_auctionId->setGdLimitAlphaL(true);
    m_auctionId->setGdLimitAlphaS(true);
    addLabel(QStringLiteral("NormalLabel5"), QStringLiteral("価格"), QRect(4170, 675, 360, 180));
    // The arguments after the rectangle are digits, minimum, maximum and initial value: price runs
    // 0 to 9999999 from 0, quantity 1 to 999 from 1, and lead time 3 to 9999 seconds from 15.
    m_limit = addNumberInput(QStringLiteral("TB設定価格"), QRect(4590, 585, 1170, 345), 7, 0, 9999999, 0);
    addLabel(QStringLiteral("NormalLabel4"), QStringLiteral("個数"), QRect(5865, 675, 360, 180));
    m_quantity = addNumberInput(QStringLiteral("TB設定個数"), QRect(6285, 585, 390, 345), 3, 1, 999, 1);
    addLabel(QStringLiteral("NormalLabel1"), QStringLiteral("時間"), QRect(6795, 675, 360, 180));
    m_leadSeconds = addNumberInput(QStringLiteral("TB設定時間"), QRect(7215, 585, 570, 345), 4, 3, 9999, 15);
    addLabel(QStringLiteral("NormalLabel3"), QStringLiteral("秒前"), QRect(7845, 675, 360, 180));
    addLabel(QStringLiteral("NormalLabel14"), QStringLiteral("方法"), QRect(8325, 675, 360, 180));
    // The group is named by the method column's key, and each option carries a BidMethods value as
    // its selected value.
    m_method = place(new OptionGroup(this), AuctionColumns::Method, QRect(8760, 570, 1740, 375));
    auto* oneShot = place(new OptionButton(m_method), QStringLiteral("OB一発"), QRect(60, 45, 675, 300));
    oneShot->setFont(JapaneseFonts::font(JapaneseFonts::pGothic(), 9));
    oneShot->setCaption(QStringLiteral("一発"));
    oneShot->setSelectedValue(BidMethods::OneShot);
    m_stepMethod = place(new OptionButton(m_method), QStringLiteral("OBじわじわ"), QRect(765, 45, 945, 300));
    m_stepMethod->setFont(JapaneseFonts::font(JapaneseFonts::pGothic(), 9));
    m_stepMethod->setCaption(QStringLiteral("じわじわ"));
    m_stepMethod->setSelectedValue(BidMethods::Stepwise);
    addButton(MainMessages::Register, QStringLiteral("登録/更新(&R)"), QRect(10635, 585, 1020, 360))
        ->setGdForeColor(DarkBlue);

    // The item line.
    addLabel(QStringLiteral("NormalLabel12"), QStringLiteral("品名"), QRect(2325, 1110, 360, 180));
    m_title = addTextDisplay(QStringLiteral("TX品名"), QRect(2775, 1020, 7725, 345), false);
    addButton(MainMessages::Delete, QStringLiteral("削除(&D)"), QRect(10635, 990, 1020, 360));
    addLabel(QStringLiteral("NormalLabel7"), QStringLiteral("現在の価格"), QRect(1785, 1500, 900, 180));
    m_price = addNumberDisplay(QStringLiteral("TX現在の価格"), QRect(2775, 1425, 1170, 345));
    addLabel(QStringLiteral("NormalLabel6"), QStringLiteral("自延"), QRect(4110, 1500, 360, 180));
    m_autoExtension = addTextDisplay(QStringLiteral("TX自動延長"), QRect(4530, 1425, 375, 345), true);
    addLabel(QStringLiteral("NormalLabel15"), QStringLiteral("最落"), QRect(5010, 1500, 360, 180));
    m_reserve = addTextDisplay(QStringLiteral("TX最低落札価格"), QRect(5430, 1425, 375, 345), true);
    addLabel(QStringLiteral("NormalLabel8"), QStringLiteral("単位"), QRect(5925, 1500, 360, 180));
    m_bidUnit = addNumberDisplay(QStringLiteral("TX入札単位"), QRect(6345, 1425, 720, 345));
    addLabel(QStringLiteral("NormalLabel11"), QStringLiteral("終了時間"), QRect(7230, 1515, 720, 180));
    m_endTime = addTextDisplay(QStringLiteral("TX終了時間"), QRect(8025, 1425, 2475, 345), true);
    addButton(MainMessages::ItemPage, QStringLiteral("&HP"), QRect(10635, 1395, 1020, 360));

    addLabel(QStringLiteral("NormalLabel13"), QStringLiteral("現在時間"), QRect(12945, 750, 720, 180));
    m_currentTime = addTextDisplay(QStringLiteral("TX現在時間"), QRect(12015, 990, 2595, 345), true);

    // Screen readers name each box by the caption of its label, and the label points at its box.
    const std::pair<InputBoxBase*, const char16_t*> labelled[] = {
        {m_loginId, u"NormalLabel9"},
        {m_loginState, u"NormalLabel10"},
        {m_auctionId, u"NormalLabel2"},
        {m_limit, u"NormalLabel5"},
        {m_quantity, u"NormalLabel4"},
        {m_leadSeconds, u"NormalLabel1"},
        {m_title, u"NormalLabel12"},
        {m_price, u"NormalLabel7"},
        {m_autoExtension, u"NormalLabel6"},
        {m_reserve, u"NormalLabel15"},
        {m_bidUnit, u"NormalLabel8"},
        {m_endTime, u"NormalLabel11"},
        {m_currentTime, u"NormalLabel13"},
    };
    // Each label is looked up by name among direct children; a pair whose label is not found is
    // skipped.
    for (const auto& [box, labelName] : labelled) {
        if (auto* label = findChild<NormalLabel*>(QString::fromUtf16(labelName), Qt::FindDirectChildrenOnly))
            AccessibleNames::nameByLabel(*box, *label);
    }
    m_method->setAccessibleName(QStringLiteral("方法"));
    m_panelMenu->setAccessibleName(QStringLiteral("パネル"));
    // Runs last because it finds controls by name and needs every one of them to exist.
    placeControls();
}

// Order matters. Geometry is first reset from the twips design, so each fit starts from the
// design. The entry line is fitted before alignColumn so that Register's moved x counts, and
// alignColumn widens Delete before the clock is fitted beside it.
void MainToolbar::placeControls()
{
    // The height is fixed from HeightTwips, so the toolbar does not grow taller with its parent.
    setFixedHeight(Twips::toPixels(HeightTwips, this));
    // Each stored rectangle is converted to pixels; a null control is skipped.
    for (const auto& [control, twips] : m_design) {
        if (control)
            control->setGeometry(PanelLayout::fromTwips(twips.x(), twips.y(), twips.width(), twips.height(), this));
    }
    fitLine({MainMessages::SignInAgain, MainMessages::Clean, MainMessages::Fetch, MainMessages::FetchAll});
    fitLine({u"TBオークションID"_qs,
             u"NormalLabel5"_qs,
             u"TB設定価格"_qs,
             u"NormalLabel4"_qs,
             u"TB設定個数"_qs,
             u"NormalLabel1"_qs,
             u"TB設定時間"_qs,
             u"NormalLabel3"_qs,
             u"NormalLabel14"_qs,
             AuctionColumns::Method,
             MainMessages::Register});
    // The buttons at the ends of the lines stay one column; the clock beside them keeps clear.
    alignColumn({MainMessages::Register, MainMessages::Delete, MainMessages::ItemPage});
    // The clock's label sits above it, outside the fitted line, so it is shifted by the same
    // distance the clock moves.
    const int clockWas = m_currentTime->x();
    fitLine({MainMessages::Delete, u"TX現在時間"_qs});
    if (auto* clockLabel = findChild<QWidget*>(QStringLiteral("NormalLabel13"), Qt::FindDirectChildrenOnly))
        clockLabel->move(clockLabel->x() + m_currentTime->x() - clockWas, clockLabel->y());
}

// The ID box, the method group and buttons only grow to what they need. The price box may only
// shrink, to the width that shows seven nines. Other controls keep their width.
int MainToolbar::widthNeeded(QWidget* control) const
{
    // The ID box shows a whole ID, the bidding method's group holds its choices whole, frame included,
    // and a button its caption with the mnemonic's "(X)"; the price box needs no more than seven digits.
    if (control == m_auctionId)
        return std::max(control->width(), m_auctionId->widthShowing(AuctionIdBox::widestId(m_auctionId->font())));
    if (control == m_method) {
        const QMargins frame = ControlFrame::margins(m_method->gdSpecialEffect());
        // right() + 1 is the first pixel past the last option, and the frame's right margin is
        // added to it.
        return std::max(control->width(), m_method->childrenRect().right() + 1 + frame.right());
    }
    if (control == m_limit)
        return std::min(control->width(), m_limit->widthShowing(QStringLiteral("9999999")));
    if (auto* button = qobject_cast<Button*>(control)) {
        const QFontMetrics metrics(button->innerButton()->font());
        // With TextShowMnemonic the & is not measured, so 再ログイン(&L) is measured as 再ログイン(L), and
        // CaptionMargin is added to that width.
        const int caption = metrics.size(Qt::TextShowMnemonic, button->caption()).width();
        return std::max(control->width(), caption + CaptionMargin);
    }
    return control->width();
}

// Say the previous control's design right edge was 100 and it now ends at 120, and this one lies
// at 110 with width 50. The design gap of 10 caps at LeastGap 3, so left = max(110, 123) = 123. If
// it needs 40, it gives back min(13, 10) = 10 and ends at width 40; if it needs 45, it gives back
// min(13, 5) = 5 and ends at width 45. A control that did not move keeps its width. A name not
// found is skipped and does not become previous.
void MainToolbar::fitLine(std::initializer_list<QString> line)
{
    // Each control moves right only as far as it must to keep a small gap after the one before, so the
    // design's wider gaps take up the growth; a control that needs less room than it has gives it back.
    constexpr int LeastGap = 3;
    const QWidget* previous = nullptr;
    int previousDesignRight = 0;
    for (const QString& name : line) {
        auto* control = findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
        if (!control)
            continue;
        const int designLeft = control->x();
        const int designRight = designLeft + control->width();
        int left = designLeft;
        if (previous) {
            // Neighbours that overlap in the design get no gap; wider design gaps are cut to
            // LeastGap.
            const int gap = std::min(LeastGap, std::max(0, designLeft - previousDesignRight));
            left = std::max(designLeft, previous->x() + previous->width() + gap);
        }
        // Room the control can give back goes only as far as it moved.
        const int needed = widthNeeded(control);
        const int width = needed >= control->width()
            ? needed
            : control->width() - std::min(left - designLeft, control->width() - needed);
        control->setGeometry(left, control->y(), width, control->height());
        previous = control;
        previousDesignRight = designRight;
    }
}

// Moves every found control to the rightmost x among them and gives each the widest width any of
// them needs. Names not found are left out, and an empty column changes nothing.
void MainToolbar::alignColumn(std::initializer_list<QString> column)
{
    QList<QWidget*> controls;
    for (const QString& name : column) {
        if (auto* control = findChild<QWidget*>(name, Qt::FindDirectChildrenOnly))
            controls << control;
    }
    int left = 0;
    int width = 0;
    for (QWidget* control : std::as_const(controls)) {
        left = std::max(left, control->x());
        width = std::max(width, widthNeeded(control));
    }
    for (QWidget* control : std::as_const(controls))
        control->setGeometry(left, control->y(), width, control->height());
}

// Only Button objects that are direct children of the toolbar; controls nested in the option
// groups are not searched.
QList<Button*> MainToolbar::buttons() const
{
    return findChildren<Button*>(Qt::FindDirectChildrenOnly);
}

// The caption is set before nameByCaption so that the accessible name is taken from it.
Button* MainToolbar::addButton(const QString& name, const QString& caption, QRect twips)
{
    auto* button = place(new Button(this), name, twips);
    button->setFont(JapaneseFonts::font(JapaneseFonts::gothic(), 9));
    button->setCaption(caption);
    AccessibleNames::nameByCaption(*button);
    return button;
}

void MainToolbar::addLabel(const QString& name, const QString& text, QRect twips)
{
    auto* label = place(new NormalLabel(this), name, twips);
    label->setGdFont(JapaneseFonts::font(JapaneseFonts::pGothic(), 9));
    label->setGdText(text);
}

// Only a centred box gets its alignment set; the others keep the display's own default.
TextDisplay* MainToolbar::addTextDisplay(const QString& name, QRect twips, bool centred)
{
    auto* box = place(new TextDisplay(this), name, twips);
    if (centred)
        box->setGdTextAlign(2);
    return box;
}

NumberDisplay* MainToolbar::addNumberDisplay(const QString& name, QRect twips)
{
    return place(new NumberDisplay(this), name, twips);
}

// The initial value is set before the limits; each caller in this file passes an initial value
// inside its limits.
NumericInputBox*
MainToolbar::addNumberInput(const QString& name, QRect twips, int digits, int minimum, int maximum, int initial)
{
    auto* box = place(new NumericInputBox(this), name, twips);
    box->setGdCommaDisplay(false);
    box->setGdIntPartLength(digits);
    box->setValue(Value(qint32(initial)));
    box->setGdMaxLimit(Value(qint32(maximum)));
    box->setGdMinLimit(Value(qint32(minimum)));
    return box;
}

// Nothing is moved while the window is minimised. Otherwise the top line spans the toolbar's top,
// and the bottom line starts two pixels above the bottom edge; both keep their own height.
void MainToolbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (window() && window()->isMinimized())
        return;
    m_topLine->setGeometry(0, 0, width(), m_topLine->height());
    m_bottomLine->setGeometry(0, height() - 2, width(), m_bottomLine->height());
}

} // namespace velmoro
