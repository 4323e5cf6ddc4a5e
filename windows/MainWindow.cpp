/*
 * Builds the program's frame window and connects it to the form bridge: clicks, menu items,
 * shortcuts and edits in the toolbar go out as bridge messages or as keyword and value data, and
 * data and messages coming back through the bridge fill the toolbar, the status bar, the
 * notification check and the countdown timer. The constructor stacks the toolbar, the panel area
 * and the status bar in one column, then builds menus, toolbar wiring and shortcuts, and only then
 * listens to the bridge and restores the saved geometry. An event filter on the whole application
 * follows the focus, so that panels the program opens by itself do not pull the focus out of the
 * toolbar the user is typing in. The geometry is written back to the settings file on hide and on
 * destruction, unless the settings path is empty or the window is not visible.
 */
#include "MainWindow.h"

#include "MainToolbar.h"
#include "Statusbar.h"

#include "common/IniFile.h"
#include "controls/Button.h"
#include "controls/ChoiceButton.h"
#include "controls/ControlColor.h"
#include "controls/NumberDisplay.h"
#include "controls/NumericInputBox.h"
#include "controls/OptionButton.h"
#include "controls/OptionGroup.h"
#include "controls/StringInputBox.h"
#include "controls/TextDisplay.h"
#include "framework/FormBridge.h"
#include "framework/Twips.h"
#include "keywords/Areas.h"
#include "keywords/AuctionListColumns.h"
#include "keywords/MainKeywords.h"
#include "keywords/SettingsKeys.h"
#include "windows/MainPanelWindow.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace velmoro {

namespace {
Q_LOGGING_CATEGORY(lcMainWindow, "velmoro.window")
const QString GeometryKey = QStringLiteral("MainGeometry");
} // namespace

// The countdown timer gets a callback that sends the Countdown message through the bridge.
MainWindow::MainWindow(std::function<int()> countdownSeconds, QString settingsPath)
    : m_countdownSeconds(std::move(countdownSeconds))
    , m_settingsPath(std::move(settingsPath))
    , m_bridge(new FormBridge(this))
    , m_panels(new QMdiArea)
    , m_toolbar(new MainToolbar)
    , m_statusbar(new Statusbar)
    , m_timer([this] { m_bridge->sendMessage(MainMessages::Countdown); })
{
    setObjectName(QStringLiteral("FMain"));
    m_bridge->setFormDesignType(FormBridge::FrameWindow);
    m_bridge->setDefaultVisible(false);
    setWindowTitle(titleText(VELMORO_VERSION_MAJOR, VELMORO_VERSION_MINOR, VELMORO_VERSION_PATCH));
    setWindowIcon(programIcon());
    setMinimumSize(MinimumWidth, MinimumHeight);
    // The design size of 11835 by 6930 twips is converted for this window's screen; Qt keeps the
    // result within the minimum size set just above.
    resize(Twips::toPixels(11835, this), Twips::toPixels(6930, this));
    m_panels->setBackground(ControlColor::toQColor(ControlColor::AppWorkspace));

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    // Stretch 1 gives all spare height to the panel area, so the toolbar and the status bar keep
    // their own heights.
    layout->addWidget(m_panels, 1);
    layout->addWidget(m_statusbar);
    setCentralWidget(central);

    buildMenus();
    wireToolbar();
    addShortcuts();
    connect(m_bridge, &FormBridge::dataReceived, this, &MainWindow::onData);
    connect(m_bridge, &FormBridge::messageReceived, this, &MainWindow::onMessage);
    restoreWindowGeometry();
    // Installed on the application, not on this window, so that focus-in events of every widget,
    // panels included, pass through eventFilter.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    // The framework may delete the window while it is shown, without a hide first.
    saveWindowGeometry();
}

QIcon MainWindow::programIcon()
{
    // An installed theme icon of the program's name wins, as the desktop entry shows that one.
    return QIcon::fromTheme(desktopFileName(), QIcon(QStringLiteral(":/velmoro/icon.svg")));
}

QString MainWindow::desktopFileName()
{
    return QStringLiteral(VELMORO_APP_ID);
}

QString MainWindow::titleText(int major, int minor, int revision)
{
    // The minor number and the revision are joined without a dot, so 2, 1 and 3 give "Ver2.13".
    return QStringLiteral("Velmoro - ヤフーオークション自動入札システム Ver%1.%2%3")
        .arg(major)
        .arg(minor)
        .arg(revision);
}

void MainWindow::buildMenus()
{
    // Each menu item is named so that findChild can reach it later (onData looks up
    // mnuNotifications), and a trigger only sends its message; the logic decides what happens.
    const auto item = [this](QMenu* menu, const QString& name, const QString& text, const QString& message) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, message] { m_bridge->sendMessage(message); });
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->setObjectName(QStringLiteral("mnuFile"));
    // Exit sends the same Cancel message as the areas rather than closing the window itself.
    item(file, QStringLiteral("mnuFileExit"), QStringLiteral("終了(&X)"), AreaMessages::Cancel);
    // Ctrl+Q asks the usual question, as the menu's 終了 does.
    file->actions().constLast()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu* setting = menuBar()->addMenu(QStringLiteral("設定(&Y)"));
    setting->setObjectName(QStringLiteral("mnuSetting"));
    item(setting,
         QStringLiteral("mnuUserAcception"),
         QStringLiteral("アカウント設定/ユーザー登録(&U)"),
         MainMessages::Account);
    // The logic owns the setting: a click asks it to switch, and its answer sets the check.
    item(setting,
         QStringLiteral("mnuNotifications"),
         QStringLiteral("デスクトップ通知(&N)"),
         MainMessages::Notifications);
    // Qt flips a checkable action's check on the click; onData then sets it to the state the logic
    // reports back.
    setting->actions().constLast()->setCheckable(true);
    QMenu* control = menuBar()->addMenu(QStringLiteral("操作(&T)"));
    control->setObjectName(QStringLiteral("mnuControl"));
    item(control,
         QStringLiteral("mnuImportWatchList"),
         QStringLiteral("ウォッチリストの取り込み(&W)"),
         MainMessages::ImportWatchList);
}

void MainWindow::addShortcuts()
{
    // Each shortcut is an action added to this window with a window context, so it fires wherever
    // the focus is inside the window.
    const auto shortcut = [this](const QList<QKeySequence>& keys, std::function<void()> run) {
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, std::move(run));
        addAction(action);
    };
    // Only the panel menu's direct ChoiceButton children count. Each choice's value is captured
    // when the shortcut is built, so Ctrl+1 (i = 0) always chooses the first choice's value.
    const QList<ChoiceButton*> panels = m_toolbar->panelMenu()->findChildren<ChoiceButton*>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < panels.size() && i < 9; ++i) {
        shortcut({QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i))},
                 [this, value = panels.at(i)->selectedValue()] { m_toolbar->panelMenu()->childChose(value); });
    }
    // Both the main Return key and the keypad Enter key register.
    shortcut({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
             [this] { pressButton(MainMessages::Register); });
    shortcut({QKeySequence(Qt::Key_F5)}, [this] { pressButton(MainMessages::Fetch); });
    // The underlined letters press the buttons as Ctrl+Enter does: the focus stays in the box.
    for (Button* button : m_toolbar->buttons())
        button->setMnemonicAction([this, name = button->objectName()] { pressButton(name); });
    // Delete removes the auction highlighted in the main panel's list; in a box it deletes text.
    shortcut({QKeySequence(QKeySequence::Delete)}, [this] {
        // The focus widget's parents are walked up; Delete is passed on to the Delete button only
        // when one of them is a MainPanelWindow, otherwise nothing is sent.
        QWidget* focus = QApplication::focusWidget();
        for (QWidget* w = focus; w; w = w->parentWidget()) {
            if (qobject_cast<MainPanelWindow*>(w)) {
                pressButton(MainMessages::Delete);
                return;
            }
        }
    });
}

void MainWindow::pressButton(const QString& name)
{
    // The button is looked up by its object name, which is also the message it sends; a missing or
    // disabled button makes the shortcut do nothing.
    auto* button = m_toolbar->findChild<Button*>(name);
    if (!button || !button->gdEnabled())
        return;
    // As a click does: the box being typed in is left first, so that its value counts.
    QPointer<QWidget> typing = QApplication::focusWidget();
    button->innerButton()->setFocus(Qt::ShortcutFocusReason);
    button->innerButton()->click();
    // The focus goes back only to a widget that still exists, is visible and enabled and is in
    // this window, since the click may have hidden or removed it, or opened another window.
    if (typing && typing->isVisible() && typing->isEnabled() && typing->window() == this)
        typing->setFocus(Qt::ShortcutFocusReason);
}

void MainWindow::wireToolbar()
{
    for (Button* button : m_toolbar->buttons()) {
        // A button's object name is the message, so a renamed button sends a different message.
        connect(button, &Button::clicked, this, [this, button] { m_bridge->sendMessage(button->objectName()); });
    }
    OptionGroup* menu = m_toolbar->panelMenu();
    connect(menu, &OptionGroup::clicked, this, [this, menu] {
        m_bridge->sendData(MainKeys::PanelChoice, Value(menu->value()));
    });
    OptionGroup* method = m_toolbar->method();
    connect(method, &OptionGroup::clicked, this, [this, method] {
        m_bridge->sendData(AuctionColumns::Method, Value(method->value()));
    });
    StringInputBox* id = m_toolbar->auctionId();
    connect(id, &StringInputBox::updatedByUser, this, [this, id] {
        // The ID is sent as data before the AuctionIdChanged message, so the logic already holds
        // the new ID when it handles the message.
        m_bridge->sendData(AuctionColumns::AuctionId, Value(id->value()));
        m_bridge->sendMessage(MainMessages::AuctionIdChanged);
    });
    // The three numeric boxes send their Value unchanged under their column keywords; the string
    // and option controls above wrap their values first.
    const std::pair<NumericInputBox*, QString> numbers[] = {{m_toolbar->limit(), AuctionColumns::Limit},
                                                            {m_toolbar->quantity(), AuctionColumns::Quantity},
                                                            {m_toolbar->leadSeconds(), AuctionColumns::LeadSeconds}};
    for (const auto& [box, keyword] : numbers) {
        connect(box, &NumericInputBox::updatedByUser, this, [this, box, keyword] {
            m_bridge->sendData(keyword, box->value());
        });
    }
}

// The index key is ignored and keywords not listed are dropped. Text displays take the value's
// string, while the number displays and numeric boxes take the Value itself.
void MainWindow::onData(const QString& keyword, const QString&, const Value& value)
{
    MainToolbar& t = *m_toolbar;
    const QString text = value.toString();
    if (keyword == MainKeys::LoginId)
        t.loginId()->setValue(text);
    else if (keyword == MainKeys::LoginState)
        t.loginState()->setValue(text);
    else if (keyword == MainKeys::PanelChoice)
        t.panelMenu()->setValue(text);
    else if (keyword == MainKeys::CurrentTime)
        t.currentTime()->setValue(text);
    else if (keyword == AuctionColumns::AuctionId) {
        t.auctionId()->setValue(text);
        // A long text typed before scrolled the field: the ID shows from its first character.
        t.auctionId()->textField()->home(false);
    } else if (keyword == AuctionColumns::Title)
        t.title()->setValue(text);
    else if (keyword == AuctionColumns::Price)
        t.price()->setValue(value);
    else if (keyword == MainKeys::Notifications) {
        // setChecked does not emit triggered, so setting the check here sends no Notifications
        // message back.
        if (auto* notifications = findChild<QAction*>(QStringLiteral("mnuNotifications")))
            notifications->setChecked(value.toBool());
    } else if (keyword == MainKeys::StepMethodEnabled)
        t.stepMethod()->setGdEnabled(value.toBool());
    else if (keyword == AuctionColumns::AutoExtension)
        t.autoExtension()->setValue(text);
    else if (keyword == AuctionColumns::Reserve)
        t.reserve()->setValue(text);
    else if (keyword == AuctionColumns::BidUnit)
        t.bidUnit()->setValue(value);
    else if (keyword == AuctionColumns::EndTime)
        t.endTime()->setValue(text);
    else if (keyword == AuctionColumns::Limit)
        t.limit()->setValue(value);
    else if (keyword == AuctionColumns::Quantity)
        t.quantity()->setValue(value);
    else if (keyword == AuctionColumns::LeadSeconds)
        t.leadSeconds()->setValue(value);
    else if (keyword == AuctionColumns::Method)
        t.method()->setValue(text);
    else if (keyword == MainKeys::StatusMessage)
        m_statusbar->setStatusMessage(text);
}

void MainWindow::onMessage(const QString& message)
{
    // Messages not listed are ignored.
    if (message == MainWindowCommands::AccessStarted) {
        // The strip shows that the site is being reached while sign-in, look-ups and imports run.
        m_statusbar->accessAnimationStart();
    } else if (message == MainWindowCommands::AccessEnded) {
        m_statusbar->accessAnimationStop();
    } else if (message == MainWindowCommands::TimerOn) {
        // The interval is asked for at each TimerOn, so a changed setting counts from the next
        // start; without a callback the timer is started with 0, and the log line follows only if
        // it then runs.
        m_timer.start(m_countdownSeconds ? m_countdownSeconds() : 0);
        if (m_timer.isActive())
            qCInfo(lcMainWindow) << "countdown started";
    } else if (message == MainWindowCommands::TimerOff) {
        m_timer.stop();
    }
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // While minimised or maximised nothing is sent, so the logic keeps the last normal size.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        return;
    // Left and Top are always reported as 0; only the size is real, converted back to twips and
    // sent as single-precision values.
    m_bridge->sendData(QStringLiteral("Left"), Value::integer(0));
    m_bridge->sendData(QStringLiteral("Top"), Value::integer(0));
    m_bridge->sendData(QStringLiteral("Width"), Value::single(float(Twips::fromPixels(width(), this))));
    m_bridge->sendData(QStringLiteral("Height"), Value::single(float(Twips::fromPixels(height(), this))));
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The screen signal is connected once only: each later show would otherwise add another
    // connection and place the controls again for every one. The window handle is looked up here,
    // after the first show.
    if (!m_shownOnce) {
        m_shownOnce = true;
        // Moved to a screen of another resolution, the toolbar's design positions are worked out again.
        if (QWindow* handle = windowHandle())
            connect(handle, &QWindow::screenChanged, m_toolbar, &MainToolbar::placeControls);
        qCInfo(lcMainWindow) << "main window shown";
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only focus-in events of widgets are looked at, and every event goes on to the base class:
    // the filter never swallows one.
    if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
        return QMainWindow::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Worked out from the previous focus before m_lastFocus moves on; swapping these lines would
    // make every Tab look as if it came from where it lands.
    const bool fromToolbar = m_lastFocus && m_toolbar->isAncestorOf(m_lastFocus);
    m_lastFocus = widget;
    if (m_toolbar->isAncestorOf(widget)) {
        m_toolbarFocus = widget;
    } else if (m_panels->isAncestorOf(widget)) {
        // The user goes into a panel with a click or from the toolbar with Tab; a panel that hides while
        // it has the focus passes it on with Tab's reason too, which is no move of the user's.
        const bool tabbedIn = (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && fromToolbar;
        // A click, a shortcut or a Tab from the toolbar is the user's own move into a panel, so
        // the toolbar position is forgotten and the focus stays in the panel.
        if (reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason || tabbedIn) {
            m_toolbarFocus = nullptr;
        } else if ((reason == Qt::OtherFocusReason || reason == Qt::ActiveWindowFocusReason) && m_toolbarFocus
                   && m_toolbarFocus->isVisible()) {
            // A panel the program shows does not take the focus from the toolbar the user works in.
            QTimer::singleShot(0, this, [this] {
                // Deferred until the focus change has finished; then the toolbar widget is checked
                // again to still exist and be visible, and the focus still to be in a panel,
                // before it is taken back.
                QWidget* now = QApplication::focusWidget();
                if (m_toolbarFocus && m_toolbarFocus->isVisible() && now && m_panels->isAncestorOf(now))
                    m_toolbarFocus->setFocus(Qt::OtherFocusReason);
            });
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The panel area's background was set explicitly, so it is set again when the palette changes,
    // or it would keep the old colour.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
        m_panels->setBackground(ControlColor::toQColor(ControlColor::AppWorkspace));
    // Runs on the first activation only; deferring the focus lets the panels shown at start finish
    // taking it first.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_activatedOnce) {
        m_activatedOnce = true;
        // The first thing a user types is an auction ID; the panels shown at the start do not take it.
        QTimer::singleShot(0, this, [this] { m_toolbar->auctionId()->setFocus(Qt::OtherFocusReason); });
    }
}

void MainWindow::hideEvent(QHideEvent* event)
{
    saveWindowGeometry();
    QMainWindow::hideEvent(event);
}

void MainWindow::restoreWindowGeometry()
{
    if (m_settingsPath.isEmpty())
        return;
    // The geometry is kept as base64 text in the window section; an empty path or no saved entry
    // leaves the size set in the constructor.
    const QString saved = IniFile::getIniValue(SettingsKeys::WindowSection, GeometryKey, m_settingsPath);
    if (!saved.isEmpty())
        restoreGeometry(QByteArray::fromBase64(saved.toLatin1()));
}

void MainWindow::saveWindowGeometry() const
{
    if (m_settingsPath.isEmpty() || !isVisible())
        return;
    IniFile::setIniValue(
        SettingsKeys::WindowSection, GeometryKey, QString::fromLatin1(saveGeometry().toBase64()), m_settingsPath);
}

} // namespace velmoro
