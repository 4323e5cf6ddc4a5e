#pragma once

#include "controls/InputBoxBase.h"

namespace velmoro {

// Shows a text, with an optional fixed prefix and suffix around a non-empty value ("¥100円").
class TextDisplay : public InputBoxBase
{
    Q_OBJECT
public:
    explicit TextDisplay(QWidget* parent = nullptr);

    QString gdPreText() const { return m_preText; }
    void setGdPreText(const QString& text);
    QString gdAfterText() const { return m_afterText; }
    void setGdAfterText(const QString& text);

    QString value() const { return m_value; }
    void setValue(const QString& value);
    void setValueWithoutAddString(const QString& value);

private:
    QString m_preText;
    QString m_afterText;
    QString m_value;
};

} // namespace velmoro
