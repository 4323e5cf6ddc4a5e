#pragma once

#include <QWidget>

class QLabel;

namespace velmoro {

// A title with a drop shadow: the text in front, a copy behind it moved by the gaps (in twips); the
// control is as large as the text plus the gaps. It blends into its host's background.
class ShadowLabel : public QWidget
{
    Q_OBJECT
public:
    explicit ShadowLabel(QWidget* parent = nullptr);

    QFont gdFont() const { return font(); }
    void setGdFont(const QFont& font);
    quint32 gdFrontColor() const { return m_frontColor; }
    void setGdFrontColor(quint32 color);
    quint32 gdShadowColor() const { return m_shadowColor; }
    void setGdShadowColor(quint32 color);
    QString gdText() const { return m_text; }
    void setGdText(const QString& text);
    int gdTransverselGap() const { return m_gapX; }
    void setGdTransverselGap(int twips);
    int gdLongitudinalGap() const { return m_gapY; }
    void setGdLongitudinalGap(int twips);

    QLabel* frontLabel() const { return m_front; }
    QLabel* shadowLabel() const { return m_back; }

private:
    void relayout();

    QLabel* m_front;
    QLabel* m_back;
    quint32 m_frontColor = 0xFFFFFF;
    quint32 m_shadowColor;
    QString m_text = QStringLiteral("Title");
    int m_gapX = 10;
    int m_gapY = 10;
};

} // namespace velmoro
