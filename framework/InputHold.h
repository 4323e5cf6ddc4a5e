#pragma once

#include "framework/HeldInputTarget.h"

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>

#include <deque>
#include <memory>

class QApplication;
class QWidget;

namespace velmoro {

// Locking a window for a site access without losing what the user does meanwhile. A locked window
// keeps its focus and takes no input; the keys, input-method text and clicks the user gives it are held
// and handed over in their order once no window is locked any more. Keys and input-method text go to
// the box they were typed into, whatever has the focus by then; a control whose content may move
// meanwhile (HeldInputTarget) turns its input into what it meant when it was given. Disabling the
// window instead would drop both the focus and the keys.
class InputHold : public QObject
{
    Q_OBJECT
public:
    // The application's hold, made on first use and owned by the application.
    static InputHold& of(QApplication& app);

    void lock(QWidget* host);
    void unlock(QWidget* host);
    bool isLocked(const QWidget* host) const;
    // Input waits to be handed over.
    bool holding() const { return !m_held.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit InputHold(QApplication& app);

    // Where a held event is to go in its turn.
    enum class Aim {
        Receiver, // where it was held: no widget had the focus
        Meant, // the widget it was meant for, or nowhere once that is gone
        FollowReplay, // the focus the input handed over before it has left (after a Tab, say)
    };

    struct Held
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
        Aim aim = Aim::Receiver;
        QPointer<QWidget> meant;
        HeldInputTarget::Turn turn;
    };

    bool inScope(QObject* receiver) const;
    static bool within(QObject* receiver, const QList<QPointer<QWidget>>& hosts);
    void hold(QObject* receiver, const QEvent* event);
    void aimClick(Held& held, const QEvent& event);
    void aimTyping(Held& held, const QEvent& event);
    void scheduleReplay();
    void replayNext();
    void replay(Held& held);
    QObject* typingTarget(const Held& held);

    QList<QPointer<QWidget>> m_locked;
    // The hosts locked since the held input began: input to them keeps its turn until all is handed over.
    QList<QPointer<QWidget>> m_scope;
    std::deque<Held> m_held;
    QPointer<QWidget> m_lastFocusIn;
    // Where the focus will be once the held input is handed over, as far as can be told while holding
    // it: a click moves it to the clicked control, a Tab to somewhere only the hand-over shows.
    QPointer<QWidget> m_heldFocus;
    bool m_heldFocusKnown = false;
    // The focus the last handed-over event left in its window.
    QPointer<QWidget> m_replayFocus;
    const QEvent* m_replaying = nullptr;
    bool m_replayScheduled = false;
    int m_focusWaits = 0;
};

} // namespace velmoro
