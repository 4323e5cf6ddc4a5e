/*
 * The bridge is created as a child of its window and filters that window's events. It turns
 * incoming data and messages into signals. It forwards the window's outgoing data and messages to
 * its driver, tagged with its decision id and area keyword. It also turns a close of the window
 * into a message unless the unload flag is set. of() finds the bridge again among the window's
 * direct children.
 */
#include "FormBridge.h"

#include "framework/FormDriver.h"
#include "framework/IgnoreErrors.h"

#include <QCloseEvent>
#include <QWidget>

namespace velmoro {

Q_LOGGING_CATEGORY(lcFormBridge, "velmoro.forms")

FormBridge::FormBridge(QWidget* window)
    : QObject(window)
{
    setObjectName(QStringLiteral("FormBridge"));
    if (window)
        window->installEventFilter(this);
}

FormBridge* FormBridge::of(const QWidget* window)
{
    // Only direct children are searched, so a bridge belonging to a nested child widget is not
    // found for the outer window.
    return window ? window->findChild<FormBridge*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void FormBridge::setFormDesignType(int type)
{
    // Any value outside 0 to 2 leaves the current type unchanged.
    if (type >= FrameWindow && type <= ChildWindow)
        m_formDesignType = type;
}

void FormBridge::receiveData(const QString& keyword, const QString& indexKey, const Value& value)
{
    ignoreErrors(lcFormBridge, "a window's data handler", [&] { Q_EMIT dataReceived(keyword, indexKey, value); });
}

void FormBridge::receiveMessage(const QString& message)
{
    ignoreErrors(lcFormBridge, "a window's message handler", [&] { Q_EMIT messageReceived(message); });
}

void FormBridge::sendData(const QString& keyword, const Value& value, const QString& indexKey)
{
    // m_parentClass is a QPointer, so once the driver is deleted the window's outgoing data is
    // dropped.
    if (m_parentClass)
        m_parentClass->sendData(m_decisionId, m_areaKeyword, keyword, indexKey, value);
}

void FormBridge::sendMessage(const QString& message)
{
    if (m_parentClass)
        m_parentClass->sendMessage(m_decisionId, m_areaKeyword, message);
}

bool FormBridge::formQueryUnloadCap(bool& cancel, const QString& message)
{
    // With no driver, or while the framework is unloading, cancel keeps the caller's value and the
    // close goes ahead. The return value is always false.
    if (m_parentClass && !m_formUnloadFlag) {
        // Sending the message can run logic that deletes the window and, with it, this bridge.
        const QPointer<FormBridge> alive(this);
        sendMessage(message);
        // The logic may have unloaded the window while handling the message; then the close goes ahead.
        if (alive)
            cancel = !m_formUnloadFlag;
    }
    return false;
}

bool FormBridge::eventFilter(QObject* watched, QEvent* event)
{
    // Only Close events of the owning window are handled; every other event passes on unchanged.
    if (event->type() != QEvent::Close || watched != parent())
        return QObject::eventFilter(watched, event);
    bool cancel = false;
    formQueryUnloadCap(cancel);
    // Returning false leaves the event to the window.
    if (!cancel)
        return false; // the window's own close handling runs
    // Both ignoring the event and returning true are needed to keep the window open.
    event->ignore();
    return true;
}

} // namespace velmoro
