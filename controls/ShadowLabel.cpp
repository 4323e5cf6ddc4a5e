/*
 * Draws a title with a shadow from two labels that show the same text, the back one lowered
 * beneath the front one and offset from it by the gaps. Every setter that changes the text, font
 * or gaps calls relayout, which places both labels again and resizes the widget. The colour
 * setters only recolour one label.
 */
#include "ShadowLabel.h"

#include "controls/ControlColor.h"
#include "framework/JapaneseFonts.h"
#include "framework/Twips.h"

#include <QFontMetrics>
#include <QLabel>

namespace velmoro {

ShadowLabel::ShadowLabel(QWidget* parent)
    : QWidget(parent)
    , m_front(new QLabel(this))
    , m_back(new QLabel(this))
    , m_shadowColor(ControlColor::ButtonShadow)
{
    // Clicks go through to whatever lies beneath, so the title never takes mouse input.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_back->lower();
    setFont(JapaneseFonts::font(JapaneseFonts::pGothic(), 18));
    ControlColor::setTextColor(*m_front, ControlColor::toQColor(m_frontColor));
    ControlColor::setTextColor(*m_back, ControlColor::toQColor(m_shadowColor));
    relayout();
}

void ShadowLabel::setGdFont(const QFont& font)
{
    setFont(font);
    relayout();
}

void ShadowLabel::setGdFrontColor(quint32 color)
{
    m_frontColor = color;
    ControlColor::setTextColor(*m_front, ControlColor::toQColor(color));
}

void ShadowLabel::setGdShadowColor(quint32 color)
{
    m_shadowColor = color;
    ControlColor::setTextColor(*m_back, ControlColor::toQColor(color));
}

void ShadowLabel::setGdText(const QString& text)
{
    m_text = text;
    relayout();
}

void ShadowLabel::setGdTransverselGap(int twips)
{
    m_gapX = twips;
    relayout();
}

void ShadowLabel::setGdLongitudinalGap(int twips)
{
    m_gapY = twips;
    relayout();
}

void ShadowLabel::relayout()
{
    const QFontMetrics metrics(font());
    const QSize text(metrics.horizontalAdvance(m_text), metrics.height());
    const int gx = Twips::toPixels(m_gapX, this);
    const int gy = Twips::toPixels(m_gapY, this);
    m_front->setText(m_text);
    m_back->setText(m_text);
    // A negative gap moves the front label instead, so both stay inside the widget: with gx = -10
    // px the front sits at x 10 and the shadow at x 0.
    m_front->setGeometry(gx < 0 ? -gx : 0, gy < 0 ? -gy : 0, text.width(), text.height());
    m_back->setGeometry(gx < 0 ? 0 : gx, gy < 0 ? 0 : gy, text.width(), text.height());
    // The widget grows by the gaps' absolute size so the offset copy is never clipped.
    resize(text.width() + std::abs(gx), text.height() + std::abs(gy));
}

} // namespace velmoro
