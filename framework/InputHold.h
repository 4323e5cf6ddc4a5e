#pragma once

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
// and handed over in their order once no window is locked any more, to whatever has the focus then.
// Disabling the window instead would drop both the focus and the keys.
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

    struct Held
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    bool inScope(QObject* receiver) const;
    static bool within(QObject* receiver, const QList<QPointer<QWidget>>& hosts);
    void hold(QObject* receiver, const QEvent* event);
    void scheduleReplay();
    void replayNext();
    void replay(Held& held);

    QList<QPointer<QWidget>> m_locked;
    // The hosts locked since the held input began: input to them keeps its turn until all is handed over.
    QList<QPointer<QWidget>> m_scope;
    std::deque<Held> m_held;
    QPointer<QWidget> m_lastFocusIn;
    const QEvent* m_replaying = nullptr;
    bool m_replayScheduled = false;
    int m_focusWaits = 0;
};

} // namespace velmoro
