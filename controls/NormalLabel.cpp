/*
 * Draws a one-line caption with a front QLabel and, when disabled, a second label under it with
 * white text one pixel right and down, beneath grey front text. Every change of text, font, size,
 * enabled state or fore colour goes through relayout, which sizes both labels and then calls
 * applyColors for the window background and the text colours. Two guard flags stop re-entry:
 * resize() inside relayout triggers resizeEvent, and setPalette inside applyColors triggers a
 * PaletteChange event.
 */
#include "NormalLabel.h"

#include "controls/ControlColor.h"
#include "framework/JapaneseFonts.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QScopedValueRollback>

namespace velmoro {

NormalLabel::NormalLabel(QWidget* parent)
    : QWidget(parent)
    , m_front(new QLabel(this))
    , m_back(new QLabel(this))
    , m_foreColor(ControlColor::WindowText)
    , m_backColor(ControlColor::ButtonFace)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    m_back->lower(); // the front label lies above its engraved copy
    m_back->hide();
    setFont(JapaneseFonts::font(JapaneseFonts::pGothic(), 11));
    // The background is set before the first relayout, which then applies the text colours as
    // well.
    setGdBackColor(m_backColor);
    relayout();
}

void NormalLabel::setGdFont(const QFont& font)
{
    setFont(font);
    relayout();
}

void NormalLabel::setGdForeColor(quint32 color)
{
    m_foreColor = color;
    relayout();
}

void NormalLabel::setGdBackColor(quint32 color)
{
    m_backColor = color;
    applyColors();
}

void NormalLabel::applyColors()
{
    // The rollback clears the flag on every return, so the PaletteChange that setPalette raises is
    // ignored by changeEvent.
    const QScopedValueRollback applying(m_applyingColors, true);
    const QColor back = ControlColor::toQColor(m_backColor);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, back);
    setPalette(pal);
    if (m_enabled) {
        // Enabled text uses the fore colour adjusted by readableOn against the background.
        ControlColor::setTextColor(*m_front, ControlColor::readableOn(ControlColor::toQColor(m_foreColor), back));
    } else {
        ControlColor::setTextColor(*m_front, ControlColor::toQColor(ControlColor::ButtonShadow));
        ControlColor::setTextColor(*m_back, ControlColor::shade(ControlColor::Shade::White));
    }
}

void NormalLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    const bool themeChanged
        = event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange;
    // A palette change from outside re-applies the stored colours over the new palette.
    if (themeChanged && !m_applyingColors)
        applyColors();
}

void NormalLabel::setGdTextAlign(int align)
{
    m_textAlign = align;
    // 1 aligns right, 2 centres and any other value aligns left; only the front label is aligned.
    m_front->setAlignment((align == 1       ? Qt::AlignRight
                               : align == 2 ? Qt::AlignHCenter
                                            : Qt::AlignLeft)
                          | Qt::AlignVCenter);
}

void NormalLabel::setGdAutoSize(bool on)
{
    m_autoSize = on;
    relayout();
}

void NormalLabel::setGdEnabled(bool enabled)
{
    m_enabled = enabled;
    relayout();
}

void NormalLabel::setGdText(const QString& text)
{
    m_text = text;
    relayout();
}

void NormalLabel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void NormalLabel::relayout()
{
    // resize() below calls resizeEvent, which would call relayout again.
    if (m_layingOut)
        return;
    m_layingOut = true;
    const QFontMetrics metrics(font());
    m_front->setText(m_text);
    m_back->setText(m_text);
    // The height comes from one fixed character, so it does not depend on the text and is the same
    // for empty text.
    const int h = metrics.boundingRect(QStringLiteral("種")).height();
    // With auto size off the current width is kept and only the height changes.
    const int w = m_autoSize ? metrics.horizontalAdvance(m_text) : width();
    const int space = metrics.horizontalAdvance(u' ');
    // Narrower than one space, e.g. empty text with auto size giving w = 0, the widget is made one
    // space wide and the labels keep their old geometry and colours.
    if (space > w) {
        resize(space, h);
    } else {
        m_front->setGeometry(0, 0, w, h);
        resize(w, h);
        applyColors();
        if (m_enabled) {
            m_back->hide();
        } else {
            // The copy is offset by one pixel and one pixel smaller so it stays inside the widget.
            m_back->setGeometry(1, 1, w - 1, h - 1);
            m_back->show();
        }
        m_front->show();
    }
    m_layingOut = false;
}

} // namespace velmoro
