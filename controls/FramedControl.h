#pragma once

#include <QWidget>

namespace velmoro {

// A control that holds one inner field inside a frame it paints itself: the shared build of the input
// boxes, the log box and the list view. Colours are the designs' BGR values (ControlColor).
class FramedControl : public QWidget
{
    Q_OBJECT
public:
    explicit FramedControl(QWidget* parent = nullptr);

    int gdSpecialEffect() const { return m_specialEffect; }
    void setGdSpecialEffect(int style);
    bool gdEnabled() const { return m_enabled; }
    void setGdEnabled(bool enabled);
    quint32 gdForeColor() const { return m_foreColor; }
    void setGdForeColor(quint32 color);
    quint32 gdBackColor() const { return m_backColor; }
    void setGdBackColor(quint32 color);

    // The rectangle the inner field occupies, in this control's pixels.
    QRect fieldRect() const;

protected:
    // Takes ownership of the field; it fills the frame's inside.
    void setField(QWidget* field);
    QWidget* field() const { return m_field; }
    // The designs move on by sending Tab; a synthetic Tab to the field gives the same order as the user's.
    void moveFocus(bool forward);
    // The text colour the field shows now (members turn it to the edited colour while typing).
    virtual QColor currentTextColor() const;
    // Members add their own roles to the field's palette each time the colours are applied.
    virtual void adjustFieldPalette(QPalette&) const { }
    void applyColors();
    void relayout();

    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_field = nullptr;
    int m_specialEffect = 6;
    bool m_enabled = true;
    quint32 m_foreColor;
    quint32 m_backColor;
    bool m_applyingColors = false;
};

} // namespace velmoro
