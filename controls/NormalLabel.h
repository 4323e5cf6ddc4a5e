#pragma once

#include <QWidget>

class QLabel;

namespace velmoro {

// A caption that sizes itself to its text (one line of "種" high). Disabled, it shows engraved grey
// text: a white copy one pixel right and down beneath grey text. Never takes focus or the mouse.
class NormalLabel : public QWidget
{
    Q_OBJECT
public:
    explicit NormalLabel(QWidget* parent = nullptr);

    QFont gdFont() const { return font(); }
    void setGdFont(const QFont& font);
    quint32 gdForeColor() const { return m_foreColor; }
    void setGdForeColor(quint32 color);
    quint32 gdBackColor() const { return m_backColor; }
    void setGdBackColor(quint32 color);
    int gdTextAlign() const { return m_textAlign; }
    void setGdTextAlign(int align);
    bool gdAutoSize() const { return m_autoSize; }
    void setGdAutoSize(bool on);
    bool gdEnabled() const { return m_enabled; }
    void setGdEnabled(bool enabled);
    QString gdText() const { return m_text; }
    void setGdText(const QString& text);

    QLabel* frontLabel() const { return m_front; }
    QLabel* engravedCopy() const { return m_back; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void relayout();
    void applyColors();

    QLabel* m_front;
    QLabel* m_back;
    quint32 m_foreColor;
    quint32 m_backColor;
    int m_textAlign = 0;
    bool m_applyingColors = false;
    bool m_autoSize = true;
    bool m_enabled = true;
    QString m_text = QStringLiteral("文字");
    bool m_layingOut = false;
};

} // namespace velmoro
