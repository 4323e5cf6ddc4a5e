#include "TwoStateButton.h"

#include "controls/ControlColor.h"
#include "framework/JapaneseFonts.h"

#include <QAbstractButton>
#include <QCheckBox>

namespace velmoro {

TwoStateButton::TwoStateButton(QAbstractButton* button, QWidget* parent)
    : QWidget(parent)
    , m_button(button)
{
    m_button->setParent(this);
    m_button->setCheckable(true);
    setFocusProxy(m_button);
    setFont(JapaneseFonts::font(JapaneseFonts::PGothic(), 11));
    // clicked comes from mouse and space bar only, never from setValue.
    connect(m_button, &QAbstractButton::clicked, this, [this]() {
        auto* box = qobject_cast<QCheckBox*>(m_button);
        m_value = box ? (box->checkState() == Qt::Checked ? 1 : 0) : (m_button->isChecked() ? 1 : 0);
        Q_EMIT Click();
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
    QPalette pal = m_button->palette();
    pal.setColor(QPalette::ButtonText, ControlColor::toQColor(color));
    pal.setColor(QPalette::WindowText, ControlColor::toQColor(color));
    m_button->setPalette(pal);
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
    m_button->setGeometry(rect());
}

} // namespace velmoro
