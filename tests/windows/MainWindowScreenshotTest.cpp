// The whole program as the user sees it: the main window with each panel shown in turn against the
// simulator, saved under build/test-output. The checks read what must be seen: the
// panel the selector chose fills the window below the toolbar, the others are hidden, and the rows the
// user registered stand in the list with their Japanese titles.
#include "engine/MainLogicFixture.h"

#include "controls/Button.h"
#include "controls/ChoiceButton.h"
#include "controls/ControlColor.h"
#include "controls/ControlFrame.h"
#include "controls/DesignBox.h"
#include "controls/ListStoreModel.h"
#include "controls/NormalLabel.h"
#include "controls/NumericInputBox.h"
#include "controls/OptionButton.h"
#include "controls/OptionGroup.h"
#include "controls/StringInputBox.h"
#include "controls/TextDisplay.h"
#include "support/ThemePalette.h"
#include "windows/AccountWindow.h"
#include "windows/AuctionListView.h"
#include "windows/GroupingWindow.h"
#include "windows/LogWindow.h"
#include "windows/MainPanelWindow.h"
#include "windows/MainToolbar.h"
#include "windows/MainWindow.h"
#include "windows/PanelWindows.h"
#include "windows/Statusbar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTreeView>

using namespace velmoro;
using namespace velmoro::testkit;

namespace {

class MainWindowScreens : public test::MainLogicTest
{
protected:
    void SetUp() override
    {
        MainLogicTest::SetUp();
        realWindows << u"Main"_qs << u"メインパネル"_qs << u"ログ"_qs << u"グルーピング"_qs << u"ユーザー登録"_qs;
        set(u"AuctionID"_qs, u"s100000001"_qs, u"1500,15,1,一発,"_qs);
        set(u"AuctionID"_qs, u"e100000002"_qs, u"3000,20,1,じわじわ,"_qs);
        set(u"Grouping"_qs, u"e100000002"_qs, u"A"_qs);
    }
    void registerRealWindows(WindowFactory& windows) override
    {
        PanelWindows::addTo(windows);
        windows.add(u"Main"_qs, [this] {
            return std::make_unique<MainWindow>([this] { return program->countdownSeconds; }, settings);
        });
    }
    template <typename Window>
    Window* find() const
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* w = qobject_cast<Window*>(top))
                return w;
            if (auto* w = top->findChild<Window*>())
                return w;
        }
        return nullptr;
    }
    // The window at size, or at the size the program gives it first when size is empty.
    void open(QSize size = QSize(1280, 720))
    {
        start();
        window = find<MainWindow>();
        ASSERT_NE(window, nullptr);
        if (size.isValid())
            window->resize(size);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Every row fetched once, as the first tick does.
        tick();
        for (const auto& [id, price] : {std::pair{u"s100000001"_qs, 1000}, std::pair{u"e100000002"_qs, 1000}})
            fetched(id, price, u""_qs, 600);
    }
    void choosePanel(const QString& button)
    {
        auto* choice = window->toolbar()->panelMenu()->findChild<ChoiceButton*>(button);
        ASSERT_NE(choice, nullptr);
        QTest::mouseClick(choice->innerButton(), Qt::LeftButton);
        QApplication::processEvents();
    }
    // The sub-window of a panel, and whether it fills the area below the toolbar.
    QMdiSubWindow* host(QWidget* panel) const { return qobject_cast<QMdiSubWindow*>(panel->parentWidget()); }
    QImage save(QWidget* what, const QString& name)
    {
        QApplication::processEvents();
        const QImage image = what->grab().toImage();
        QDir().mkpath(QStringLiteral(VELMORO_TEST_OUTPUT_DIR));
        EXPECT_TRUE(image.save(QStringLiteral(VELMORO_TEST_OUTPUT_DIR "/program_%1.png").arg(name)));
        return image;
    }

    MainWindow* window = nullptr;
};

TEST_F(MainWindowScreens, EachPanelFillsTheWindowInTurnAndTheAccountWindowOpensFromTheMenu)
{
    open();
    auto* mainPanel = find<MainPanelWindow>();
    auto* log = find<LogWindow>();
    auto* grouping = find<GroupingWindow>();
    ASSERT_TRUE(mainPanel && log && grouping);
    const struct
    {
        const char16_t* button;
        QWidget* panel;
        const char* name;
    } panels[] = {{u"SelectButton1", mainPanel, "main_panel"},
                  {u"SelectButton2", log, "log"},
                  {u"SelectButton4", grouping, "grouping"}};
    for (const auto& p : panels) {
        choosePanel(QString::fromUtf16(p.button));
        for (const auto& other : panels)
            EXPECT_EQ(host(other.panel)->isVisible(), other.panel == p.panel) << p.name << " / " << other.name;
        QMdiSubWindow* sub = host(p.panel);
        EXPECT_TRUE(sub->isMaximized()) << p.name;
        EXPECT_EQ(sub->geometry(), window->panelArea()->viewport()->rect()) << p.name;
        save(window, QString::fromLatin1(p.name));
    }

    // The registered rows, with the titles the site gave, in the main panel's list.
    choosePanel(u"SelectButton1"_qs);
    const QAbstractItemModel* rows = mainPanel->auctionList()->model();
    ASSERT_EQ(rows->rowCount(), 2);
    QStringList titles;
    for (int row = 0; row < rows->rowCount(); ++row)
        titles << rows->index(row, 1).data().toString();
    EXPECT_EQ(titles, (QStringList{u"品 s100000001"_qs, u"品 e100000002"_qs}));

    // 設定 → アカウント設定/ユーザー登録 opens the account window, modal (the test answers it at once; the
    // panel windows' tests drive and photograph it).
    answers.queued.push_back(u""_qs);
    window->findChild<QAction*>(u"mnuUserAcception"_qs)->trigger();
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked.back().kind, ModalRequest::Kind::ModalWindow);
    EXPECT_EQ(answers.asked.back().title, u"ユーザー登録フォーム"_qs);
}

// Screenshots are in device pixels; a widget's place in them is its logical rectangle times the ratio.
QRect inShot(const QWidget* child, const QWidget* window, qreal ratio)
{
    const QRect logical(child->mapTo(window, QPoint(0, 0)), child->size());
    return QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio).toRect();
}

// The largest contrast any pixel of rect has against the background: the text drawn there, at its
// strongest.
double inkContrast(const QImage& shot, const QRect& rect, const QColor& background)
{
    double most = 1.0;
    const QRect inside = rect & shot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            most = std::max(most, ControlColor::contrastRatio(shot.pixelColor(x, y), background));
    return most;
}

// The pixel of rect that stands out most from the background.
QColor strongestInk(const QImage& shot, const QRect& rect, const QColor& background)
{
    QColor ink = background;
    double most = 1.0;
    const QRect inside = rect & shot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const double c = ControlColor::contrastRatio(shot.pixelColor(x, y), background);
            if (c > most) {
                most = c;
                ink = shot.pixelColor(x, y);
            }
        }
    return ink;
}

// The columns of rect that hold pixels standing out from the background.
std::pair<int, int> inkColumns(const QImage& shot, const QRect& rect, const QColor& background)
{
    int left = INT_MAX, right = -1;
    const QRect inside = rect & shot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (ControlColor::contrastRatio(shot.pixelColor(x, y), background) > 2.0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

struct Theme
{
    const char* name;
    bool dark;
};

class MainWindowThemes : public MainWindowScreens, public ::testing::WithParamInterface<Theme>
{
};

// On either theme the boxes take the theme's field colour with text that reads on it, and the design's
// meaningful colours (the blue 登録/更新, the navy headings) stay readable.
TEST_P(MainWindowThemes, BoxesCaptionsAndHeadingsReadOnTheTheme)
{
    const QPalette theme = GetParam().dark ? test::darkPalette() : QApplication::style()->standardPalette();
    test::PaletteScope scope(theme);
    open();
    MainToolbar& bar = *window->toolbar();
    bar.auctionId()->setValue(u"x123456789"_qs);
    const int percent = qRound(qEnvironmentVariable("QT_SCALE_FACTOR", u"1"_qs).toDouble() * 100);
    const QImage shot = save(window, u"theme_%1_%2"_qs.arg(QString::fromLatin1(GetParam().name)).arg(percent));
    const qreal ratio = shot.devicePixelRatio();

    // Input boxes: the field is the theme's own field colour, the digits read on it.
    const QColor field = theme.color(QPalette::Base);
    for (InputBoxBase* box :
         std::initializer_list<InputBoxBase*>{bar.auctionId(), bar.limit(), bar.quantity(), bar.leadSeconds()}) {
        SCOPED_TRACE(box->objectName().toStdString());
        const QRect place = inShot(box->textField(), window, ratio);
        const QColor background = shot.pixelColor(place.left() + 1, place.top() + 1);
        EXPECT_LT(ControlColor::contrastRatio(background, field), 1.1) << background.name().toStdString();
        EXPECT_EQ(background.lightness() < 128, GetParam().dark) << background.name().toStdString();
        EXPECT_GE(inkContrast(shot, place, background), ControlColor::ReadableContrast);
    }
    // Display boxes and labels read on their faces too.
    for (const char16_t* name : {u"TXLoginID", u"TX品名", u"TX現在の価格"}) {
        auto* box = bar.findChild<InputBoxBase*>(QString::fromUtf16(name));
        ASSERT_NE(box, nullptr);
        const QColor text = box->textField()->palette().color(QPalette::Active, QPalette::Text);
        EXPECT_GE(ControlColor::contrastRatio(text, box->textField()->palette().color(QPalette::Base)),
                  ControlColor::ReadableContrast)
            << QString::fromUtf16(name).toStdString();
    }
    for (const char16_t* name : {u"NormalLabel2", u"NormalLabel5", u"NormalLabel11"}) {
        auto* label = bar.findChild<NormalLabel*>(QString::fromUtf16(name));
        ASSERT_NE(label, nullptr);
        const QRect place = inShot(label, window, ratio);
        const QColor background = shot.pixelColor(place.left() - 1, place.center().y());
        EXPECT_GE(inkContrast(shot, place, background), ControlColor::ReadableContrast)
            << QString::fromUtf16(name).toStdString();
    }

    // 登録/更新: a blue caption that reads on the button's face.
    auto* registerButton = bar.findChild<Button*>(u"BT登録更新"_qs);
    ASSERT_NE(registerButton, nullptr);
    const QRect button = inShot(registerButton, window, ratio);
    const QColor face = shot.pixelColor(button.left() + int(4 * ratio), button.center().y());
    const QRect captionArea = button.adjusted(int(6 * ratio), int(4 * ratio), -int(6 * ratio), -int(4 * ratio));
    EXPECT_GE(inkContrast(shot, captionArea, face), ControlColor::ReadableContrast) << face.name().toStdString();
    const QColor caption = strongestInk(shot, captionArea, face);
    EXPECT_GT(caption.blue(), caption.red() + 60) << caption.name().toStdString();
    EXPECT_GT(caption.blue(), caption.green() + 60) << caption.name().toStdString();

    // The grouping panel's navy headings.
    choosePanel(u"SelectButton4"_qs);
    auto* grouping = find<GroupingWindow>();
    ASSERT_NE(grouping, nullptr);
    const QImage groupingShot
        = save(window, u"theme_%1_%2_grouping"_qs.arg(QString::fromLatin1(GetParam().name)).arg(percent));
    for (const char16_t* name : {u"DesignBox2", u"DesignBox1"}) {
        const auto* box = grouping->findChild<DesignBox*>(QString::fromUtf16(name));
        ASSERT_NE(box, nullptr);
        const QRect place = inShot(box, window, ratio);
        const QColor navy = groupingShot.pixelColor(place.left() + int(5 * ratio), place.center().y());
        EXPECT_EQ(navy, QColor(0, 0, 0x80)) << QString::fromUtf16(name).toStdString();
        const QRect caption
            = QRectF(QPointF(box->captionRect().topLeft()) * ratio, QSizeF(box->captionRect().size()) * ratio)
                  .toRect()
                  .translated(place.topLeft());
        EXPECT_GE(inkContrast(groupingShot, caption, navy), ControlColor::ReadableContrast)
            << QString::fromUtf16(name).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(LightAndDark,
                         MainWindowThemes,
                         ::testing::Values(Theme{"light", false}, Theme{"dark", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The toolbar at the desktop's scale (the same test runs again at 150 %) and with a larger system font:
// no two controls overlap, every caption fits its control, and the ID box shows a whole ID.
TEST_F(MainWindowScreens, ToolbarFitsAtTheScreensScaleAndWithALargerFont)
{
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSize(13);
    QApplication::setFont(large);
    open();
    const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR", u"1"_qs).toDouble();
    EXPECT_DOUBLE_EQ(window->devicePixelRatio(), scale) << "the scale the test was started with";
    MainToolbar& bar = *window->toolbar();
    bar.auctionId()->setValue(u"x123456789"_qs);
    bar.auctionId()->textField()->home(false);
    window->statusbar()->setStatusMessage(u"alice のログイン中...  "_qs);
    const QImage shot = save(window, u"toolbar_scale_%1"_qs.arg(qRound(scale * 100)));
    const qreal ratio = shot.devicePixelRatio();

    // Every control on the toolbar stands clear of the others (the separator lines run under them all).
    QList<QWidget*> controls;
    for (QWidget* child : bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !child->inherits("velmoro::SeparateLine"))
            controls << child;
    }
    ASSERT_GT(controls.size(), 30);
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << controls[i]->objectName().toStdString() << " overlaps " << controls[j]->objectName().toStdString();

    // Captions fit: labels show their whole text, buttons leave room round theirs, the choices of a
    // group lie inside it.
    for (NormalLabel* label : bar.findChildren<NormalLabel*>(Qt::FindDirectChildrenOnly)) {
        const int text = QFontMetrics(label->frontLabel()->font()).horizontalAdvance(label->gdText());
        EXPECT_GE(label->frontLabel()->width(), text) << label->gdText().toStdString();
        EXPECT_GE(label->height(), QFontMetrics(label->font()).height() - 2) << label->gdText().toStdString();
    }
    for (Button* button : bar.buttons()) {
        const QFontMetrics metrics(button->innerButton()->font());
        EXPECT_GE(button->width(), metrics.size(Qt::TextShowMnemonic, button->caption()).width() + 8)
            << button->caption().toStdString();
        EXPECT_GE(button->height(), metrics.height() + 4) << button->caption().toStdString();
    }
    for (OptionGroup* group : {bar.panelMenu(), bar.method()}) {
        for (ChoiceButton* choice : group->findChildren<ChoiceButton*>(Qt::FindDirectChildrenOnly)) {
            // Clear of the frame's sides, where the caption runs; within the group's height.
            const QMargins frame = ControlFrame::margins(group->gdSpecialEffect());
            EXPECT_GE(choice->geometry().left(), frame.left()) << choice->caption().toStdString();
            EXPECT_LE(choice->geometry().right(), group->width() - 1 - frame.right())
                << choice->caption().toStdString();
            EXPECT_TRUE(group->rect().contains(choice->geometry())) << choice->caption().toStdString();
            const QFontMetrics metrics(choice->innerButton()->font());
            EXPECT_GE(choice->width(), metrics.horizontalAdvance(choice->caption())) << choice->caption().toStdString();
        }
    }
    // Boxes are high enough for their text.
    for (InputBoxBase* box : bar.findChildren<InputBoxBase*>(Qt::FindDirectChildrenOnly))
        EXPECT_GE(box->textField()->height(), QFontMetrics(box->textField()->font()).height())
            << box->objectName().toStdString();

    // The status bar is high enough for its text in the larger font.
    const Statusbar* status = window->statusbar();
    EXPECT_GE(status->height(), QFontMetrics(status->font()).height() + 2);

    // The ID box shows all ten characters: the ink is as wide as the text and stops inside the field.
    QLineEdit* id = bar.auctionId()->textField();
    const QRect field = inShot(id, window, ratio);
    const QColor background = shot.pixelColor(field.right() - 1, field.top() + 1);
    const auto [left, right] = inkColumns(shot, field, background);
    const double expected = QFontMetricsF(id->font()).horizontalAdvance(u"x123456789"_qs) * ratio;
    EXPECT_NEAR(right - left + 1, expected, 3 * ratio);
    EXPECT_LT(right, field.right() - 1);
    QApplication::setFont(before);
}

// The list in the window's first size: the columns the user watches are in view without scrolling, and
// auction IDs show whole.
TEST_F(MainWindowScreens, FirstSizeShowsTheWatchedColumnsAndWholeIds)
{
    open(QSize());
    auto* mainPanel = find<MainPanelWindow>();
    ASSERT_NE(mainPanel, nullptr);
    choosePanel(u"SelectButton1"_qs);
    AuctionListView* list = mainPanel->auctionList();
    QTreeView* view = list->view();
    const QImage shot = save(window, u"first_size"_qs);
    ASSERT_GT(view->model()->rowCount(), 0);
    const QRect viewport = view->viewport()->rect();
    for (const char16_t* heading : {u"状態", u"設定価格", u"現在の価格", u"終了時間", u"残り時間"}) {
        int column = -1;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (view->model()->headerData(c, Qt::Horizontal).toString() == QString::fromUtf16(heading))
                column = c;
        ASSERT_GE(column, 0) << QString::fromUtf16(heading).toStdString();
        const QRect cell = view->visualRect(view->model()->index(0, column));
        EXPECT_TRUE(viewport.contains(cell)) << QString::fromUtf16(heading).toStdString() << " at " << cell.x() << "+"
                                             << cell.width() << " in " << viewport.width();
    }
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
    // Ten characters of the widest kind an ID holds, with the cell's margins.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int needed = QFontMetrics(view->font()).horizontalAdvance(u"x123456789"_qs) + 2 * margin;
    EXPECT_GE(view->header()->sectionSize(0), needed);
    EXPECT_GE(window->toolbar()->auctionId()->textField()->width(),
              QFontMetrics(window->toolbar()->auctionId()->textField()->font()).horizontalAdvance(u"x123456789"_qs));
    // Every control of the toolbar's design width is in the window (the current time lies beyond it).
    const MainToolbar& bar = *window->toolbar();
    for (const QWidget* child : bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->inherits("velmoro::SeparateLine") || child->objectName() == u"NormalLabel13"
            || child->objectName() == u"TX現在時間")
            continue;
        EXPECT_TRUE(bar.rect().contains(child->geometry()))
            << child->objectName().toStdString() << " ends at " << child->geometry().right() << " of " << bar.width();
    }
}

} // namespace
