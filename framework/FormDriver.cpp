/*
 * Drives one framework window from text commands. receiveIFCommand parses a command, finds its
 * word in a static table that holds argument-count bounds, and runs the handler on the window. The
 * driver owns the window (m_window) and its host (m_host), which is the window itself or, for a
 * child of a frame, the QMdiSubWindow around it; most handlers act on the host. setInterface hands
 * over the window, loadInterface places it hidden in its host, and loadComplete shows it, so they
 * run in that order. Dialog handlers get an answer, let queued events run, then send the result to
 * the area through the DriverBridge if the driver still exists.
 */
#include "FormDriver.h"

#include "framework/CaptionAnimation.h"
#include "framework/CommandWords.h"
#include "framework/DialogBase.h"
#include "framework/DriverBridge.h"
#include "framework/FolderSelectDialog.h"
#include "framework/FormBridge.h"
#include "framework/IFCommandText.h"
#include "framework/IgnoreErrors.h"
#include "framework/InputHold.h"
#include "framework/SimpleMessageBox.h"
#include "framework/TrayIcon.h"
#include "framework/Twips.h"
#include "shared/ModalAnswers.h"

#include <QApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

namespace velmoro {

Q_LOGGING_CATEGORY(lcFormDriver, "velmoro.forms")

const QString FormDriver::DriverName = QStringLiteral("VBForm");

namespace {

// As a maximum argument count, this means there is no upper limit.
constexpr int AnyCount = -1;

// Compares the button word against the listed orderings, ignoring case. Example: "noYes" gives
// YesNo, while "OKCANCEL" or any unlisted word gives OkOnly.
int messageBoxType(const QString& buttons)
{
    static const QStringList yesNo{QStringLiteral("YESNO"), QStringLiteral("NOYES")};
    static const QStringList yesNoCancel{QStringLiteral("YESNOCANCEL"),
                                         QStringLiteral("YESCANCELNO"),
                                         QStringLiteral("CANCELYESNO"),
                                         QStringLiteral("NOCANCELYES"),
                                         QStringLiteral("CANCELNOYES"),
                                         QStringLiteral("NOYESCANCEL")};
    const QString upper = buttons.toUpper();
    if (yesNo.contains(upper))
        return SimpleMessageBox::YesNo;
    if (yesNoCancel.contains(upper))
        return SimpleMessageBox::YesNoCancel;
    return SimpleMessageBox::OkOnly;
}

// A whole number as the program reads numeric text, or nothing.
std::optional<qint32> wholeNumber(const QString& text)
{
    bool ok = false;
    const qint32 n = Value(text.trimmed()).toLong(&ok);
    return ok ? std::optional<qint32>(n) : std::nullopt;
}

// Ends a local event loop once a window is hidden or gone.
class HideWatcher : public QObject
{
public:
    // The loop ends either on a Hide event or on destruction of the window. The connection targets
    // the loop, so it lapses once the loop is gone.
    HideWatcher(QWidget* window, QEventLoop& loop)
        : m_loop(loop)
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            m_loop.quit();
        // The event is only watched and never consumed.
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& m_loop;
};

} // namespace

// A tray click is passed on as the bridge's trayActivated signal, but only while the window has a
// bridge.
FormDriver::FormDriver()
    : m_tray(new TrayIcon(this))
{
    connect(m_tray, &TrayIcon::activated, this, [this] {
        if (FormBridge* b = bridge())
            Q_EMIT b->trayActivated();
    });
}

FormDriver::~FormDriver()
{
    // The host holds the window when it is a frame's sub-window.
    delete m_host.data();
    delete m_window.data();
}

const std::vector<FormDriver::Command>& FormDriver::commands()
{
    using Args = const QStringList&;
    // Each entry holds a word, a minimum and a maximum argument count, and a handler; the table is
    // built once on the first call. The SelectDir entry takes one or two arguments, and a.value(1)
    // gives "" when the second is missing. The lock, unlock and animation entries act on the host.
    static const std::vector<Command> table{
        {CommandWords::Data,
         4,
         4,
         [](FormDriver& d, Args a) {
             // The value is built from the typed text in a[2] and a[3]. Without a bridge the data
             // is dropped.
             if (FormBridge* b = d.bridge())
                 b->receiveData(a[0], a[1], Value::fromTypedText(a[2], a[3]));
         }},
        {CommandWords::Message,
         1,
         1,
         [](FormDriver& d, Args a) {
             if (FormBridge* b = d.bridge())
                 b->receiveMessage(a[0]);
         }},
        {CommandWords::MessageBox, 4, 4, [](FormDriver& d, Args a) { d.showMessageBox(a[0], a[1], a[2], a[3]); }},
        {CommandWords::SaveFile, 3, 3, [](FormDriver& d, Args a) { d.showSaveDialog(a[0], a[1], a[2]); }},
        {CommandWords::LoadFile, 3, 3, [](FormDriver& d, Args a) { d.showOpenDialog(a[0], a[1], a[2]); }},
        {CommandWords::SelectDir, 1, 2, [](FormDriver& d, Args a) { d.showFolderDialog(a[0], a.value(1)); }},
        {CommandWords::PrinterSetting, 0, AnyCount, [](FormDriver& d, Args) { d.showPrinterDialog(); }},
        {CommandWords::Modeless, 0, AnyCount, [](FormDriver& d, Args) { d.showModeless(); }},
        {CommandWords::Modal, 0, AnyCount, [](FormDriver& d, Args) { d.showModal(); }},
        {CommandWords::TopMost, 0, AnyCount, [](FormDriver& d, Args) { d.setTopMost(true); }},
        {CommandWords::NotTopMost, 0, AnyCount, [](FormDriver& d, Args) { d.setTopMost(false); }},
        {CommandWords::Visible, 1, 1, [](FormDriver& d, Args a) { d.setVisible(a[0]); }},
        {CommandWords::ChangeWindowState, 1, 1, [](FormDriver& d, Args a) { d.changeWindowState(a[0]); }},
        {CommandWords::AccessLock, 0, AnyCount, [](FormDriver& d, Args) { InputHold::of(*qApp).lock(d.m_host); }},
        {CommandWords::AccessUnlock, 0, AnyCount, [](FormDriver& d, Args) { InputHold::of(*qApp).unlock(d.m_host); }},
        {CommandWords::ChangeTitle, 1, AnyCount, [](FormDriver& d, Args a) { d.changeTitle(a[0].trimmed()); }},
        {QStringLiteral("ANIME_WINDOW"),
         0,
         AnyCount,
         [](FormDriver& d, Args) { CaptionAnimation::animeWindow(d.m_host); }},
        {CommandWords::CenterInScreen, 0, AnyCount, [](FormDriver& d, Args) { d.centerInScreen(); }},
        {CommandWords::CenterInMdi, 0, AnyCount, [](FormDriver& d, Args a) { d.centerInMdi(a); }},
        {CommandWords::TrayAdd, 2, 2, [](FormDriver& d, Args a) { d.taskTray(TrayIcon::Add, a); }},
        {CommandWords::TrayDelete, 0, 0, [](FormDriver& d, Args a) { d.taskTray(TrayIcon::Delete, a); }},
        {CommandWords::TrayModify, 2, 2, [](FormDriver& d, Args a) { d.taskTray(TrayIcon::Modify, a); }},
        {CommandWords::TrayNimModify, 2, 2, [](FormDriver& d, Args a) { d.taskTray(TrayIcon::ModifyHidden, a); }},
        {CommandWords::SetFocus, 0, 0, [](FormDriver& d, Args) { d.setFocusToWindow(); }},
    };
    // The same static table is returned to every driver.
    return table;
}

void FormDriver::setIFDriverBridge(std::unique_ptr<DriverBridge> bridge)
{
    // Replacing the bridge destroys the previous one. The new bridge gets a pointer back to this
    // driver.
    m_bridge = std::move(bridge);
    if (m_bridge)
        m_bridge->setDriver(this);
}

void FormDriver::setInterface(const QString& decisionId,
                              const QString& areaKeyword,
                              const QString& ifKeyword,
                              std::unique_ptr<QWidget> window)
{
    // The driver takes over the window. m_window and m_host are guarded pointers that become null
    // when their widget is deleted.
    m_window = window.release();
    m_host = m_window;
    // A window without a FormBridge child gets no ids, and later handlers that need the bridge do
    // nothing for it.
    if (FormBridge* b = bridge()) {
        b->setDecisionID(decisionId);
        b->setAreaKeyword(areaKeyword);
        b->setIFKeyword(ifKeyword);
        b->setParentClass(this);
    }
}

FormBridge* FormDriver::bridge() const
{
    return FormBridge::of(m_window);
}

void FormDriver::loadInterface()
{
    if (!m_window)
        return;
    placeInHost();
    // Loaded hidden; loadComplete decides on showing it.
    m_host->hide();
}

void FormDriver::placeInHost()
{
    FormBridge* b = bridge();
    // A window without a bridge is handled as stand-alone.
    const int design = b ? b->formDesignType() : FormBridge::StandAloneWindow;
    if (design == FormBridge::FrameWindow) {
        // findChild searches the whole window tree. The first QMdiArea found becomes the frame
        // area shared through the bridge with the manager's other drivers, and the frame keeps its
        // own window flags.
        if (auto* area = m_window->findChild<QMdiArea*>()) {
            if (m_bridge)
                m_bridge->setFrameArea(area);
            return;
        }
        // b cannot be null here, because only a bridge reports FrameWindow. A frame with no
        // QMdiArea is demoted to stand-alone.
        b->setFormDesignType(FormBridge::StandAloneWindow);
    } else if (design == FormBridge::ChildWindow) {
        // A child window needs the area set by a frame that was loaded earlier.
        if (QMdiArea* area = m_bridge ? m_bridge->frameArea() : nullptr) {
            // addSubWindow moves the window into a new sub-window, which then becomes the host.
            QMdiSubWindow* sub = area->addSubWindow(m_window);
            // The driver decides when the window goes, not the sub-window's close box.
            sub->setAttribute(Qt::WA_DeleteOnClose, false);
            m_window->show(); // visible whenever its sub-window is
            m_host = sub;
            return;
        }
        // No frame to live in: stand alone rather than not at all.
        b->setFormDesignType(FormBridge::StandAloneWindow);
    }
    // A stand-alone window becomes top-level, with title bar, system menu, minimize, maximize and
    // close buttons.
    m_window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                             | Qt::WindowCloseButtonHint);
}

void FormDriver::loadComplete()
{
    if (!m_host)
        return;
    FormBridge* b = bridge();
    // Shown unless its bridge says it should start hidden.
    if (!b || b->defaultVisible())
        m_host->show();
    // Removes any mask on the window whenever it is loaded.
    m_window->clearMask();
}

void FormDriver::unloadInterface()
{
    if (!m_window)
        return;
    // Set before the close, so the bridge lets this close through instead of sending "CANCEL" to
    // the logic.
    if (FormBridge* b = bridge())
        b->setFormUnloadFlag(true);
    // The host's input lock is released so the closing window leaves no held input behind.
    InputHold::of(*qApp).unlock(m_host);
    m_host->close();
    if (m_host) // a window that deletes itself on close is gone already
        m_host->hide();
}

void FormDriver::receiveIFCommand(const QString& command)
{
    // Text that cannot be parsed is dropped without a log entry.
    const auto parsed = IFCommandText::parse(command);
    if (!parsed)
        return;
    const auto& table = commands();
    // Linear search with an exact, case-sensitive match on the word.
    const auto rule
        = std::find_if(table.begin(), table.end(), [&](const Command& c) { return c.word == parsed->word; });
    if (rule == table.end()) {
        // Only the first 40 characters of an unknown word are logged.
        qCWarning(lcFormDriver).noquote() << "unknown interface command ignored:" << parsed->word.left(40);
        return;
    }
    const int count = static_cast<int>(parsed->arguments.size());
    // Example: CommandWords::Visible with no arguments is rejected because 0 is below its minimum
    // of 1. PrinterSetting with five arguments runs, because its maximum is AnyCount.
    if (count < rule->minArguments || (rule->maxArguments != AnyCount && count > rule->maxArguments)) {
        qCWarning(lcFormDriver).noquote()
            << "interface command" << rule->word << "with" << count << "arguments ignored";
        return;
    }
    // Checked after validation, so malformed commands are logged even before a window exists. Most
    // handlers dereference m_host.
    if (!m_host)
        return;
    ignoreErrors(lcFormDriver, "an interface command", [&] { rule->run(*this, parsed->arguments); });
}

void FormDriver::receiveData(const QString& keyword, const QString& indexKey, const Value& value)
{
    if (FormBridge* b = bridge())
        b->receiveData(keyword, indexKey, value);
}

void FormDriver::sendData(const QString& decisionId,
                          const QString& areaKeyword,
                          const QString& keyword,
                          const QString& indexKey,
                          const Value& value)
{
    // Without a driver bridge the value is dropped.
    if (m_bridge)
        ignoreErrors(lcFormDriver, "sending a window's value", [&] {
            m_bridge->sendData(decisionId, areaKeyword, keyword, indexKey, value);
        });
}

void FormDriver::sendMessage(const QString& decisionId, const QString& areaKeyword, const QString& message)
{
    if (m_bridge)
        ignoreErrors(lcFormDriver, "sending a window's message", [&] {
            m_bridge->sendMessage(decisionId, areaKeyword, message);
        });
}

void FormDriver::letEventsRun()
{
    // After a modal dialog: what queued while it was open is delivered before its answer is acted on.
    QCoreApplication::processEvents();
}

// An empty path, from a cancel or a rejected file, sends nothing to the area.
void FormDriver::sendToArea(const QString& keyword, const QString& path)
{
    if (path.isEmpty())
        return;
    if (FormBridge* b = bridge())
        sendData(b->decisionID(), b->areaKeyword(), keyword, QString(), Value(path));
}

void FormDriver::showMessageBox(const QString& keyword,
                                const QString& buttons,
                                const QString& title,
                                const QString& message)
{
    // The box runs its own event loop, during which this driver may be deleted.
    const QPointer<FormDriver> alive(this);
    QString reply;
    {
        // The box belongs to the window on show it concerns: centred on it, on its screen, without a taskbar
        // entry of its own. A hidden window (a queue's) lends the box to the active one.
        QWidget* owner = m_host ? m_host->window() : nullptr;
        // With the host hidden or missing, the active window, possibly null, owns the box.
        if (!owner || !owner->isVisible())
            owner = QApplication::activeWindow();
        SimpleMessageBox box(owner);
        // The reply also lands in m_msgboxReply, but what goes to the area is run()'s return
        // value.
        connect(&box, &SimpleMessageBox::formUnloaded, this, [this, &box] { m_msgboxReply = box.replyText(); });
        box.setKeyword(keyword);
        box.setTitle(title);
        box.setType(messageBoxType(buttons));
        box.setMessage(message);
        QApplication::beep();
        // Clears only the minimized flag, so a maximized window stays maximized.
        if (m_host->isMinimized())
            m_host->setWindowState(m_host->windowState() & ~Qt::WindowMinimized);
        if (owner && owner->isVisible()) {
            // Centres the box on the part of the owner's frame inside its screen's available area.
            // Example: a frame spanning x -200 to 600 on a screen starting at 0 is clipped to 0 to
            // 600, so the box centres at 300.
            QRect area = owner->frameGeometry();
            if (const QScreen* screen = owner->screen())
                area = area.intersected(screen->availableGeometry());
            box.move(area.center() - box.rect().center());
        } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            box.move(screen->geometry().center() - box.rect().center());
        }
        reply = box.run();
    }
    // Runs after the box has been destroyed at the end of the scope above.
    letEventsRun();
    // An empty reply sends nothing.
    if (!alive || reply.isEmpty())
        return;
    if (FormBridge* b = bridge())
        sendMessage(b->decisionID(), b->areaKeyword(), reply);
}

void FormDriver::showSaveDialog(const QString& keyword, const QString& filter, const QString& initialPath)
{
    const QPointer<FormDriver> alive(this);
    DialogBase dialog(m_window);
    // The dialog emits during fileSaveMsg, so the reference to the stack dialog is used only while
    // it exists.
    connect(&dialog, &DialogBase::saveFormUnloaded, this, [this, &dialog] {
        m_saveKeyword = dialog.saveKeyword();
        m_savePath = dialog.savePath();
    });
    dialog.fileSaveMsg(keyword, filter, initialPath);
    letEventsRun();
    // A cancel leaves m_savePath empty, so sendToArea sends nothing.
    if (alive)
        sendToArea(m_saveKeyword, m_savePath);
}

void FormDriver::showOpenDialog(const QString& keyword, const QString& filter, const QString& initialPath)
{
    const QPointer<FormDriver> alive(this);
    DialogBase dialog(m_window);
    connect(&dialog, &DialogBase::loadFormUnloaded, this, [this, &dialog] {
        m_openKeyword = dialog.openKeyword();
        m_openPath = dialog.openPath();
    });
    dialog.fileLoadMsg(keyword, filter, initialPath);
    letEventsRun();
    if (alive)
        sendToArea(m_openKeyword, m_openPath);
}

void FormDriver::showFolderDialog(const QString& keyword, const QString& initialFolder)
{
    const QPointer<FormDriver> alive(this);
    // An empty initial folder browses from the desktop; any other folder is the starting point.
    const QString folder = initialFolder.isEmpty()
        ? FolderSelectDialog::browseForFolder(m_window, FolderSelectDialog::DesktopRoot, QString(), true)
        : FolderSelectDialog::browseForFolder(m_window, FolderSelectDialog::SelectInitialFolder, initialFolder, true);
    letEventsRun();
    if (alive)
        sendToArea(keyword, folder);
}

void FormDriver::showPrinterDialog()
{
    // The page set-up result is not reported to the area.
    DialogBase dialog(m_window);
    dialog.printerSetting();
}

void FormDriver::showModeless()
{
    // A hidden window stays hidden. The hide and show are needed because Qt applies a modality
    // change only to a hidden widget.
    if (!m_host->isVisible())
        return;
    m_host->hide();
    m_host->setWindowModality(Qt::NonModal);
    m_host->show();
}

void FormDriver::showModal()
{
    // Guarded because the window can be deleted while the local loop runs.
    const QPointer<QWidget> host = m_host;
    // Hidden first so the modality change takes effect.
    host->hide();
    if (ModalAnswers::preset({ModalRequest::Kind::ModalWindow, host->windowTitle(), QString(), {}})) {
        // Nobody could close it: show it and carry on instead of waiting for ever.
        host->show();
        return;
    }
    host->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // The loop ends when the host is hidden or destroyed; until then this call does not return.
    HideWatcher watcher(host, loop);
    host->show();
    loop.exec(QEventLoop::DialogExec);
    // Reset so later shows of the window are not modal.
    if (host)
        host->setWindowModality(Qt::NonModal);
}

void FormDriver::setTopMost(bool on)
{
    // A sub-window is not a top-level window, so it can only be raised among its siblings.
    if (!m_host->isWindow()) {
        // Inside the frame, the nearest thing is the front of the other child windows.
        m_host->show();
        m_host->raise();
        return;
    }
    // Changing a window flag hides the widget and may move it, so the geometry is saved, restored
    // and the window shown again.
    const QRect geometry = m_host->geometry();
    m_host->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    m_host->setGeometry(geometry);
    m_host->show();
}

void FormDriver::setVisible(const QString& argument)
{
    // Only the true and false words are recognised, after trimming and without regard to case; any
    // other word is ignored.
    const QString word = argument.trimmed().toUpper();
    if (word == CommandWords::True)
        m_host->show();
    else if (word == CommandWords::False)
        m_host->hide();
}

void FormDriver::changeWindowState(const QString& argument)
{
    const auto state = wholeNumber(argument);
    if (!state)
        return;
    // Keeps the other state flags while replacing minimized and maximized. 0 means normal, 1
    // minimized and 2 maximized; for example "2" maximizes. Other numbers change nothing.
    const Qt::WindowStates kept = m_host->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    switch (*state) {
    case 0:
        m_host->setWindowState(kept);
        break;
    case 1:
        m_host->setWindowState(kept | Qt::WindowMinimized);
        break;
    case 2:
        m_host->setWindowState(kept | Qt::WindowMaximized);
        break;
    default:
        break;
    }
}

void FormDriver::changeTitle(const QString& title)
{
    // A sub-window host shows its own title, so the title is set on both.
    m_window->setWindowTitle(title);
    if (m_host != m_window)
        m_host->setWindowTitle(title);
}

void FormDriver::centerInScreen()
{
    // Centres the outer frame on the full screen geometry. Example: a 1920x1080 screen at 0,0 and
    // an 800x600 frame give a move to 560,240.
    if (const QScreen* screen = m_host->screen()) {
        const QRect area = screen->geometry();
        const QSize outer = m_host->frameGeometry().size();
        m_host->move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
    }
}

void FormDriver::centerInMdi(const QStringList& arguments)
{
    // The four arguments are x, y, width and height in twips; fewer than four, or any non-numeric
    // one, changes nothing. The window's inner size is converted to twips and centred. Example: x
    // 0, width 12000 and an inner width of 6000 twips give a left edge of 3000 twips, which is
    // converted back to pixels for the host.
    if (arguments.size() >= 4) {
        const auto x = wholeNumber(arguments[0]);
        const auto y = wholeNumber(arguments[1]);
        const auto w = wholeNumber(arguments[2]);
        const auto h = wholeNumber(arguments[3]);
        if (x && y && w && h) {
            const double innerWidth = Twips::fromPixels(m_window->width());
            const double innerHeight = Twips::fromPixels(m_window->height());
            m_host->move(Twips::toPixels(*x + (*w - innerWidth) / 2), Twips::toPixels(*y + (*h - innerHeight) / 2));
        }
    }
}

void FormDriver::taskTray(int action, const QStringList& arguments)
{
    // ModifyHidden applies only while the host is hidden.
    if (action == TrayIcon::ModifyHidden && m_host->isVisible())
        return;
    // Delete hides the host and passes the tray an empty icon and text.
    if (action == TrayIcon::Delete) {
        m_host->hide();
        m_tray->apply(action, m_window, QIcon(), QString());
        return;
    }
    // The first argument names an icon file, and an empty one gives a null icon; the second is
    // passed on as the text.
    const QString iconFile = arguments.value(0);
    m_tray->apply(action, m_window, iconFile.isEmpty() ? QIcon() : QIcon(iconFile), arguments.value(1));
}

void FormDriver::setFocusToWindow()
{
    // Restores a minimized host, makes a sub-window the active one in its area, then activates the
    // host and focuses the window.
    if (m_host->isMinimized())
        m_host->setWindowState(m_host->windowState() & ~Qt::WindowMinimized);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_host.data()); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    m_host->activateWindow();
    m_window->setFocus();
}

} // namespace velmoro
