#pragma once

#include <QWidget>

namespace velmoro {

// A decorative frame (styles 1 to 9 drawn with one-pixel lines) with an optional filled face and a
// centred caption shown only with gdBackStyle.
class DesignBox : public QWidget
{
    Q_OBJECT
public:
    explicit DesignBox(QWidget* parent = nullptr);

    bool gdDesignLock() const { return m_designLock; }
    void setGdDesignLock(bool transparent);
    int gdSpecialEffect() const { return m_specialEffect; }
    void setGdSpecialEffect(int style);
    bool gdBackStyle() const { return m_backStyle; }
    void setGdBackStyle(bool filled);
    quint32 gdBackColor() const { return m_backColor; }
    void setGdBackColor(quint32 color);
    bool gdParentBackColor() const { return m_parentBackColor; }
    void setGdParentBackColor(bool follow);
    bool gdBold() const { return font().bold(); }
    void setGdBold(bool bold);
    int gdFontSize() const { return font().pointSize(); }
    void setGdFontSize(int points);
    QString gdText() const { return m_text; }
    void setGdText(const QString& text);
    quint32 gdForeColor() const { return m_foreColor; }
    void setGdForeColor(quint32 color);

    // Where the caption goes, in pixels; empty while gdBackStyle is off.
    QRect captionRect() const;

Q_SIGNALS:
    void gdClick();
    void gdDblClick();
    void mouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPoint& position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void drawFrame(QPainter& painter) const;

    bool m_designLock = false;
    int m_specialEffect = 7;
    bool m_backStyle = false;
    quint32 m_backColor;
    bool m_parentBackColor = true;
    QString m_text;
    quint32 m_foreColor = 0xFFFFFF;
};

} // namespace velmoro
