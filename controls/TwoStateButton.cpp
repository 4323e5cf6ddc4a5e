/*
 * Wraps a checkable QAbstractButton that fills this widget, takes its focus and shows its caption
 * in a chosen foreground colour. A user's click first reads the button's state into the stored
 * value, then emits this widget's own clicked signal. Subclasses set the value from code through
 * storeValue, which emits nothing. The colour is applied again to the inner button's palette
 * whenever this widget's palette or the application's palette changes.
 */
#include "TwoStateButton.h"

#include "controls/ControlColor.h"
#include "framework/JapaneseFonts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>

namespace velmoro {

TwoStateButton::TwoStateButton(QAbstractButton* button, QWidget* parent)
    : QWidget(parent)
    , m_button(button)
    , m_foreColor(ControlColor::ButtonText)
{
    // Reparenting makes this widget the button's Qt parent, so the button is deleted along with
    // it.
    m_button->setParent(this);
    m_button->setCheckable(true);
    setFocusProxy(m_button);
    setFont(JapaneseFonts::font(JapaneseFonts::pGothic(), 11));
    // clicked comes from mouse and space bar only, never from setValue.
    connect(m_button, &QAbstractButton::clicked, this, [this]() {
        auto* box = qobject_cast<QCheckBox*>(m_button);
        // A QCheckBox is read by its checkState, so a partially checked box gives 0; any other
        // button is read by isChecked.
        m_value = box ? (box->checkState() == Qt::Checked ? 1 : 0) : (m_button->isChecked() ? 1 : 0);
        Q_EMIT clicked();
    });
}

void TwoStateButton::setCaption(const QString& caption)
{
    m_caption = caption;
    m_button->setText(caption);
}

void TwoStateButton::setGdForeColor(quint32 color)
{
    m_foreColor = color;
    applyForeColor();
}

void TwoStateButton::applyForeColor()
{
    // The caption reads on the face of a push button and on the window behind a round or tick box.
    const QColor text = ControlColor::toQColor(m_foreColor);
    QPalette pal = m_button->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(
            group, QPalette::ButtonText, ControlColor::readableOnFace(text, palette().color(group, QPalette::Button)));
        pal.setColor(
            group, QPalette::WindowText, ControlColor::readableOn(text, palette().color(group, QPalette::Window)));
    }
    m_button->setPalette(pal);
}

void TwoStateButton::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Both events reapply the colour, because the readable text colour depends on this widget's
    // Button and Window colours.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
        applyForeColor();
}

void TwoStateButton::setGdEnabled(bool enabled)
{
    m_enabled = enabled;
    setEnabled(enabled);
}

void TwoStateButton::storeValue(int value)
{
    m_value = value;
}

void TwoStateButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps the inner button covering the whole widget after every resize.
    m_button->setGeometry(rect());
}

} // namespace velmoro
