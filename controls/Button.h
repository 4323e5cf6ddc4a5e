#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

namespace velmoro {

// A push button that cannot be pressed twice while its Click handler runs: it shows its disabled
// face meanwhile, and with parentLock the whole host window is disabled too. A handler that disables
// the button keeps it disabled. Windows send the button's object name as their message on Click.
class Button : public QWidget
{
    Q_OBJECT
public:
    explicit Button(QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    quint32 gdForeColor() const { return m_foreColor; }
    void setGdForeColor(quint32 color);
    bool gdEnabled() const { return m_enabled; }
    void setGdEnabled(bool enabled);
    bool parentLock() const { return m_parentLock; }
    void setParentLock(bool on) { m_parentLock = on; }

    QPushButton* innerButton() const { return m_button; }
    // What Alt and the caption's "(&X)" letter do instead of Qt's own focus-and-click (which would take
    // the focus from the box being typed in); unset, the toolkit's way.
    void setMnemonicAction(std::function<void()> action) { m_mnemonicAction = std::move(action); }

Q_SIGNALS:
    void clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pressed();
    void showFace(bool enabled);
    void applyForeColor();

    QPushButton* m_button;
    QString m_caption;
    quint32 m_foreColor;
    bool m_enabled = true;
    bool m_parentLock = false;
    bool m_pressInProgress = false;
    std::function<void()> m_mnemonicAction;
};

} // namespace velmoro
