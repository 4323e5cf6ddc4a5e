/*
 * Installs an application-wide event filter that, while a host window is locked, clones the user's
 * keys, committed input-method text and clicks aimed at it into a queue and swallows them. Each
 * held event is aimed when held: clicks at the widget under the pointer, typing at the widget
 * expected to have the focus by then, and a HeldInputTarget ancestor may replace its delivery with
 * a turn. Once no lock is left, replayNext hands the queue over one event per posted turn, first
 * waiting briefly for a focus move under way. m_scope keeps input arriving for the same hosts
 * queued behind the rest.
 */
#include "InputHold.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace velmoro {

namespace {

Q_LOGGING_CATEGORY(lcHold, "velmoro.framework.inputhold")

// How often the hand-over waits for a focus move that is under way before it gives up waiting.
constexpr int FocusWaitLimit = 50;
// At most 50 waits of 10 ms, about half a second, before one held event is handed over anyway.
constexpr int FocusWaitMs = 10;

// Maps a toolkit window to the top-level widget that uses it by a linear scan; null when none
// does.
QWidget* topLevelOf(QWindow* window)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

// The widget a click on widget gives the focus to, as the toolkit chooses it; nullptr: none.
QWidget* clickFocusOf(QWidget* widget)
{
    // Stops at the first enabled widget accepting click focus; reaching the window without one
    // gives none.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus))
            return w;
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

// The focus a click gives, as the toolkit gives it to a click that arrives at once.
void giveClickFocus(QWidget* widget)
{
    QWidget* focus = clickFocusOf(widget);
    if (focus && !focus->hasFocus())
        focus->setFocus(Qt::MouseFocusReason);
}

QWidget* widgetOf(QObject* object)
{
    // A window stands for its top-level widget; any other non-widget object gives null.
    if (auto* window = qobject_cast<QWindow*>(object))
        return topLevelOf(window);
    return qobject_cast<QWidget*>(object);
}

bool takesInput(const QWidget* widget)
{
    return widget->isVisible() && widget->isEnabled();
}

// Typing that leaves the focus where it is in any box; other keys (Tab, Enter, shortcuts) may move it.
bool keepsFocus(const QKeyEvent& key)
{
    // A Ctrl, Alt or Meta chord may be a shortcut that moves the focus, so even Ctrl+A counts as
    // moving it.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete)
        return true;
    // Tab, Return and Escape give non-printing text, so they count as moving the focus.
    return !key.text().isEmpty() && key.text().front().isPrint();
}

HeldInputTarget::Turn turnOf(const HeldInputTarget::Input& input)
{
    // Only ancestors inside the same window are asked, nearest first; none found gives an empty
    // turn.
    for (QWidget* w = input.meant; w; w = w->parentWidget()) {
        if (auto* target = dynamic_cast<HeldInputTarget*>(w))
            return target->aimHeld(input);
        if (w->isWindow())
            break;
    }
    return {};
}

} // namespace

InputHold& InputHold::of(QApplication& app)
{
    // Found as a direct child of the application, so repeated calls return the same object; the
    // first call creates it parented to the application.
    auto* existing = app.findChild<InputHold*>(QString(), Qt::FindDirectChildrenOnly);
    return existing ? *existing : *new InputHold(app);
}

InputHold::InputHold(QApplication& app)
    : QObject(&app)
{
    // An application filter sees every object's events before their receivers do.
    app.installEventFilter(this);
}

void InputHold::lock(QWidget* host)
{
    // Null or already-locked hosts are ignored, so a host appears at most once in m_locked.
    if (!host || isLocked(host))
        return;
    m_locked.append(host);
    // A host stays in m_scope after unlock until the queue drains, so new input to it still waits
    // its turn.
    if (!m_scope.contains(host))
        m_scope.append(host);
}

void InputHold::unlock(QWidget* host)
{
    // Removing null drops hosts destroyed while locked, whose guarded pointers have become null.
    m_locked.removeAll(host);
    m_locked.removeAll(nullptr);
    // With no locks left, an empty queue ends the scope at once; otherwise the hand-over starts on
    // a later event-loop turn.
    if (m_locked.isEmpty()) {
        if (m_held.empty())
            m_scope.clear();
        else
            scheduleReplay();
    }
}

bool InputHold::isLocked(const QWidget* host) const
{
    return host && std::find(m_locked.begin(), m_locked.end(), host) != m_locked.end();
}

// A widget counts when it or an ancestor inside its own window is a host, so a separate dialog
// opened from a host is outside.
bool InputHold::within(QObject* receiver, const QList<QPointer<QWidget>>& hosts)
{
    if (auto* window = qobject_cast<QWindow*>(receiver)) {
        QWidget* top = topLevelOf(window);
        return top && std::find(hosts.begin(), hosts.end(), top) != hosts.end();
    }
    for (auto* w = qobject_cast<QWidget*>(receiver); w; w = w->parentWidget()) {
        if (std::find(hosts.begin(), hosts.end(), w) != hosts.end())
            return true;
        if (w->isWindow())
            return false;
    }
    return false;
}

bool InputHold::inScope(QObject* receiver) const
{
    // Locked hosts always hold input; the wider scope holds only while earlier input still waits,
    // so nothing overtakes it.
    if (!m_locked.isEmpty() && within(receiver, m_locked))
        return true;
    return !m_held.empty() && within(receiver, m_scope);
}

bool InputHold::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // Lets replayNext tell whether the current focus widget has already been entered.
        if (auto* widget = qobject_cast<QWidget*>(watched))
            m_lastFocusIn = widget;
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // What the user does arrives spontaneously; what is handed over later does not.
        if (!event->spontaneous() || !inScope(watched))
            return false;
        hold(watched, event);
        return true;
    case QEvent::InputMethod:
        // The event being handed over is recognised by its address, since this case does not test
        // spontaneity.
        if (event == m_replaying || !inScope(watched))
            return false;
        if (static_cast<QInputMethodEvent*>(event)->commitString().isEmpty())
            return false; // composing goes on in the input method's own window
        hold(watched, event);
        return true;
    case QEvent::ShortcutOverride:
        // The key itself is held: its shortcut runs when the key is handed over.
        if (!event->spontaneous() || !inScope(watched))
            return false;
        // Accepting the override claims the key for the widget, so no shortcut acts on it while it
        // is held.
        event->accept();
        return true;
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // These are consumed in scope but never queued, so they are not handed over later.
        return event->spontaneous() && inScope(watched);
    default:
        return false;
    }
}

void InputHold::hold(QObject* receiver, const QEvent* event)
{
    qCDebug(lcHold) << "held" << event->type() << receiver;
    // The first held event records the focus as it stands, the start for aiming later typing.
    if (m_held.empty()) {
        m_heldFocus = QApplication::focusWidget();
        m_heldFocusKnown = true;
    }
    Held held;
    held.receiver = receiver;
    // A clone is kept because the held event must outlive this delivery.
    held.event.reset(event->clone());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        aimClick(held, *event);
        break;
    default:
        aimTyping(held, *event);
        break;
    }
    m_held.push_back(std::move(held));
    // Input held only through m_scope, with no lock left, gets its turn scheduled at once.
    if (m_locked.isEmpty())
        scheduleReplay();
}

void InputHold::aimClick(Held& held, const QEvent& event)
{
    // Example: a press at (120, 40) on a top-level's window, over a child placed at (100, 32), is
    // aimed at that child with the point (20, 8).
    QPoint at = static_cast<const QMouseEvent&>(event).position().toPoint();
    QWidget* under = qobject_cast<QWidget*>(held.receiver.data());
    if (auto* window = qobject_cast<QWindow*>(held.receiver.data())) {
        QWidget* top = topLevelOf(window);
        under = top ? top->childAt(at) : nullptr;
        if (!under)
            under = top;
        if (under)
            at = under->mapFrom(top, at);
    }
    if (!under)
        return;
    held.meant = under;
    held.turn = turnOf({event, under, at});
    // Press and double-click predict where the focus goes, so later held keys aim there; a release
    // moves no focus.
    if (event.type() != QEvent::MouseButtonRelease) {
        if (QWidget* focus = clickFocusOf(under)) {
            m_heldFocus = focus;
            m_heldFocusKnown = true;
        }
    }
}

void InputHold::aimTyping(Held& held, const QEvent& event)
{
    // After a focus-moving key the focus cannot be predicted, so typing follows where earlier
    // hand-overs leave it.
    if (!m_heldFocusKnown) {
        held.aim = Aim::FollowReplay;
        return;
    }
    // Focus known to be nowhere keeps the default aim, the receiver.
    if (!m_heldFocus)
        return;
    held.aim = Aim::Meant;
    held.meant = m_heldFocus;
    held.turn = turnOf({event, m_heldFocus, {}});
    // A key no target claimed and that may move the focus makes later typing unpredictable until a
    // held click fixes it again.
    if (event.type() == QEvent::KeyPress && !held.turn && !keepsFocus(static_cast<const QKeyEvent&>(event)))
        m_heldFocusKnown = false;
}

void InputHold::scheduleReplay()
{
    // At most one run is pending; replayNext clears the flag when it starts.
    if (m_replayScheduled)
        return;
    m_replayScheduled = true;
    QMetaObject::invokeMethod(this, &InputHold::replayNext, Qt::QueuedConnection);
}

void InputHold::replayNext()
{
    m_replayScheduled = false;
    m_locked.removeAll(nullptr); // a window unloaded while locked
    if (!m_locked.isEmpty())
        return; // the next unlock goes on
    if (m_held.empty()) {
        m_scope.clear();
        return;
    }
    // A focus move that is still under way (its focus-out ran the access) finishes first, so that the
    // box the user moved to has been entered before its keys arrive.
    QWidget* focus = QApplication::focusWidget();
    // Example: a handed-over Tab moved the focus but the new box's FocusIn has not arrived yet;
    // the next event waits 10 ms and retries.
    if (focus && focus != m_lastFocusIn && m_focusWaits < FocusWaitLimit) {
        ++m_focusWaits;
        m_replayScheduled = true;
        // The flag stays set on the timer path so a scheduleReplay meanwhile posts no second run.
        QTimer::singleShot(FocusWaitMs, this, &InputHold::replayNext);
        return;
    }
    m_focusWaits = 0;
    // Taken off the queue first, so input held during sendEvent queues behind the rest.
    Held held = std::move(m_held.front());
    m_held.pop_front();
    replay(held);
    // One at a time: what a handed-over event left queued (a deferred selection) runs before the next.
    if (m_held.empty() && m_locked.isEmpty()) {
        m_scope.clear();
        // Clearing it ends FollowReplay aiming, so the next batch starts from the real focus.
        m_replayFocus = nullptr;
    } else {
        scheduleReplay();
    }
}

void InputHold::replay(Held& held)
{
    QEvent* event = held.event.get();
    QObject* target = held.receiver;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        target = typingTarget(held);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A turn that takes over a click still moves the focus to the control it was meant for.
        if (held.turn) {
            if (held.meant)
                giveClickFocus(held.meant);
        } else if (auto* window = qobject_cast<QWindow*>(target)) {
            if (QWidget* top = topLevelOf(window)) {
                const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
                QWidget* under = top->childAt(at);
                giveClickFocus(under ? under : top);
            }
        } else if (auto* widget = qobject_cast<QWidget*>(target)) {
            giveClickFocus(widget);
        }
        break;
    default:
        break;
    }
    // A receiver or typing target that is gone drops the event with a log line.
    if (!target) {
        qCInfo(lcHold) << "held" << event->type() << "dropped: what it was meant for is gone";
        return;
    }
    // The turn or delivery may destroy the target, so a guarded pointer watches it.
    const QPointer<QObject> alive(target);
    if (!held.turn || held.turn()) {
        if (!alive)
            return;
        qCDebug(lcHold) << "handed over" << event->type() << target;
        m_replaying = event;
        QCoreApplication::sendEvent(target, event);
        m_replaying = nullptr;
    }
    QWidget* widget = alive ? widgetOf(alive) : nullptr;
    // What FollowReplay typing goes to next.
    m_replayFocus = widget ? widget->window()->focusWidget() : nullptr;
}

QObject* InputHold::typingTarget(const Held& held)
{
    QWidget* into = nullptr;
    switch (held.aim) {
    case Aim::Receiver:
        return held.receiver;
    case Aim::Meant:
        into = held.meant;
        break;
    case Aim::FollowReplay:
        // Follows the focus the last hand-over left, else the current one; with neither, the event
        // returns to where it was held.
        into = m_replayFocus ? m_replayFocus.data() : QApplication::focusWidget();
        if (!into)
            return held.receiver;
        break;
    }
    // A meant widget that is gone, hidden or disabled gives no target, so replay drops the event.
    if (!into || !takesInput(into))
        return nullptr;
    // Whatever moved the focus meanwhile, the keys go where the user typed them, and the focus with them.
    if (into->window()->focusWidget() != into)
        into->setFocus(Qt::OtherFocusReason);
    return into;
}

} // namespace velmoro
