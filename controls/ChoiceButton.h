#pragma once

#include <QWidget>

class QAbstractButton;

namespace velmoro {

class OptionGroup;

// One choice of an OptionGroup: it carries the value the group takes when the user chooses it. Drawn
// as a push button that stays down (SelectButton) or as a round option button (OptionButton).
class ChoiceButton : public QWidget
{
    Q_OBJECT
public:
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    quint32 gdForeColor() const { return m_foreColor; }
    void setGdForeColor(quint32 color);
    bool gdEnabled() const { return m_enabled; }
    // Enables the inner button only.
    void setGdEnabled(bool enabled);
    QString selectedValue() const { return m_selectedValue; }
    void setSelectedValue(const QString& value) { m_selectedValue = value; }
    // 1 down, 0 up.
    int value() const { return m_value; }
    void setValue(int value);
    void setContainer(OptionGroup* group) { m_group = group; }

    QAbstractButton* innerButton() const { return m_button; }

protected:
    ChoiceButton(QAbstractButton* button, QWidget* parent);
    // The size the control takes for its caption and font.
    virtual void applySizeRules() = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyForeColor();
    void chosen();
    void chooseNeighbour(bool forward);

    QAbstractButton* m_button;
    OptionGroup* m_group = nullptr;
    QString m_caption;
    quint32 m_foreColor;
    bool m_enabled = true;
    QString m_selectedValue;
    int m_value = 0;
};

} // namespace velmoro
