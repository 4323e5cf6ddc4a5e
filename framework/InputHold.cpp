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
constexpr int FocusWaitMs = 10;

QWidget* topLevelOf(QWindow* window)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

// The focus a click gives, as the toolkit gives it to a click that arrives at once.
void giveClickFocus(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
            if (!w->hasFocus())
                w->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (w->isWindow())
            return;
    }
}

} // namespace

InputHold& InputHold::of(QApplication& app)
{
    auto* existing = app.findChild<InputHold*>(QString(), Qt::FindDirectChildrenOnly);
    return existing ? *existing : *new InputHold(app);
}

InputHold::InputHold(QApplication& app)
    : QObject(&app)
{
    app.installEventFilter(this);
}

void InputHold::lock(QWidget* host)
{
    if (!host || isLocked(host))
        return;
    m_locked.append(host);
    if (!m_scope.contains(host))
        m_scope.append(host);
}

void InputHold::unlock(QWidget* host)
{
    m_locked.removeAll(host);
    m_locked.removeAll(nullptr);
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
    if (!m_locked.isEmpty() && within(receiver, m_locked))
        return true;
    return !m_held.empty() && within(receiver, m_scope);
}

bool InputHold::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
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
        event->accept();
        return true;
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return event->spontaneous() && inScope(watched);
    default:
        return false;
    }
}

void InputHold::hold(QObject* receiver, const QEvent* event)
{
    qCDebug(lcHold) << "held" << event->type() << receiver;
    m_held.push_back(Held{receiver, std::unique_ptr<QEvent>(event->clone())});
    if (m_locked.isEmpty())
        scheduleReplay();
}

void InputHold::scheduleReplay()
{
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
    if (focus && focus != m_lastFocusIn && m_focusWaits < FocusWaitLimit) {
        ++m_focusWaits;
        m_replayScheduled = true;
        QTimer::singleShot(FocusWaitMs, this, &InputHold::replayNext);
        return;
    }
    m_focusWaits = 0;
    Held held = std::move(m_held.front());
    m_held.pop_front();
    replay(held);
    // One at a time: what a handed-over event left queued (a deferred selection) runs before the next.
    if (m_held.empty() && m_locked.isEmpty())
        m_scope.clear();
    else
        scheduleReplay();
}

void InputHold::replay(Held& held)
{
    QEvent* event = held.event.get();
    QObject* target = held.receiver;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Keys follow the focus as it is now; a window passes them on to its focus widget itself.
        if (!qobject_cast<QWindow*>(target))
            target = QApplication::focusWidget() ? QApplication::focusWidget() : target;
        break;
    case QEvent::InputMethod:
        target = QGuiApplication::focusObject() ? QGuiApplication::focusObject() : target;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (auto* window = qobject_cast<QWindow*>(target)) {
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
    if (!target) {
        qCInfo(lcHold) << "held input dropped: its window is gone";
        return;
    }
    qCDebug(lcHold) << "handed over" << event->type() << target;
    m_replaying = event;
    QCoreApplication::sendEvent(target, event);
    m_replaying = nullptr;
}

} // namespace velmoro
