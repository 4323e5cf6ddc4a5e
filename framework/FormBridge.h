#pragma once

#include "base/Value.h"
#include "framework/FormDriver.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace velmoro {

// The small non-visual object every framework window owns; the window and its driver talk only through
// it. It also stands guard over the window's close requests: a user's close becomes the message "CANCEL"
// to the window's logic, and only a close the framework itself started goes ahead by itself.
class FormBridge : public QObject
{
    Q_OBJECT
public:
    // Host kinds of formDesignType.
    static constexpr int FrameWindow = 0; // holds child windows (a QMdiArea)
    static constexpr int StandAloneWindow = 1;
    static constexpr int ChildWindow = 2; // lives inside the frame window

    // Owned by window; watches its close requests.
    explicit FormBridge(QWidget* window);
    // The bridge a window owns, or nullptr.
    static FormBridge* of(const QWidget* window);

    QString decisionID() const { return m_decisionId; }
    void setDecisionID(const QString& id) { m_decisionId = id; }
    QString areaKeyword() const { return m_areaKeyword; }
    void setAreaKeyword(const QString& keyword) { m_areaKeyword = keyword; }
    QString ifKeyword() const { return m_ifKeyword; }
    void setIFKeyword(const QString& keyword) { m_ifKeyword = keyword; }
    bool defaultVisible() const { return m_defaultVisible; }
    void setDefaultVisible(bool visible) { m_defaultVisible = visible; }
    int formDesignType() const { return m_formDesignType; }
    // Values other than 0, 1 and 2 are ignored.
    void setFormDesignType(int type);
    FormDriver* parentClass() const { return m_parentClass; }
    void setParentClass(FormDriver* driver) { m_parentClass = driver; }
    void setFormUnloadFlag(bool unloading) { m_formUnloadFlag = unloading; }

    // From the driver to the window.
    void receiveData(const QString& keyword, const QString& indexKey, const velmoro::Value& value);
    void receiveMessage(const QString& message);

    // From the window to its area, while a driver runs it.
    void sendData(const QString& keyword, const velmoro::Value& value, const QString& indexKey = {});
    void sendMessage(const QString& message);

    // The window's close request: sends message to the area logic unless the framework is closing the
    // window, and sets cancel to keep the window open unless the logic unloaded it meanwhile.
    bool formQueryUnloadCap(bool& cancel, const QString& message = QStringLiteral("CANCEL"));

Q_SIGNALS:
    void dataReceived(const QString& keyword, const QString& indexKey, const velmoro::Value& value);
    void messageReceived(const QString& message);
    // The window's notification-area icon was clicked.
    void trayActivated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_decisionId;
    QString m_areaKeyword;
    QString m_ifKeyword;
    bool m_defaultVisible = true;
    int m_formDesignType = StandAloneWindow;
    QPointer<FormDriver> m_parentClass;
    bool m_formUnloadFlag = false;
};

} // namespace velmoro
