#pragma once

#include <QWidget>

class QAbstractButton;

namespace velmoro {

// A button with a state the user flips: a tick box (CheckBox, with a grey third state) or a push
// button that stays down (ToggleButton). Click follows a user's change; Value already holds it.
class TwoStateButton : public QWidget
{
    Q_OBJECT
public:
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    quint32 gdForeColor() const { return m_foreColor; }
    void setGdForeColor(quint32 color);
    bool gdEnabled() const { return m_enabled; }
    void setGdEnabled(bool enabled);
    int value() const { return m_value; }
    virtual void setValue(int value) = 0;

    QAbstractButton* innerButton() const { return m_button; }

Q_SIGNALS:
    void clicked();

protected:
    TwoStateButton(QAbstractButton* button, QWidget* parent);
    void storeValue(int value);
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyForeColor();
    QAbstractButton* m_button;
    QString m_caption;
    quint32 m_foreColor;
    bool m_enabled = true;
    int m_value = 0;
};

} // namespace velmoro
