#pragma once

#include <QWidget>

namespace velmoro {

// Holds choice buttons and keeps exactly the one whose selectedValue equals its Value down. Writing
// Value from code raises nothing; a user's choice of another value raises Click.
class OptionGroup : public QWidget
{
    Q_OBJECT
public:
    explicit OptionGroup(QWidget* parent = nullptr);

    quint32 gdBackColor() const { return m_backColor; }
    void setGdBackColor(quint32 color);
    bool gdEnabled() const { return m_enabled; }
    void setGdEnabled(bool enabled);
    int gdSpecialEffect() const { return m_specialEffect; }
    void setGdSpecialEffect(int style);
    QString value() const { return m_value; }
    void setValue(const QString& value);
    // A child reports that the user chose it.
    void childChose(const QString& value);

Q_SIGNALS:
    void clicked();
    void mouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPoint& position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void updateChildren();

    quint32 m_backColor;
    bool m_enabled = true;
    int m_specialEffect = 7;
    QString m_value;
    bool m_writing = false;
    bool m_shownOnce = false;
    bool m_applyingColors = false;
};

} // namespace velmoro
