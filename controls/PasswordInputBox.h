#pragma once

#include "controls/InputBoxBase.h"

namespace velmoro {

// Edits a secret: every character shows as the mask, the text never goes to the clipboard (no copy,
// cut or drag, no context menu) and is never logged; gdText gives the masked text only.
class PasswordInputBox : public InputBoxBase
{
    Q_OBJECT
public:
    explicit PasswordInputBox(QWidget* parent = nullptr);

    int gdMaxLength() const { return m_maxLength; }
    void setGdMaxLength(int length);
    QString gdPasswordChr() const { return m_mask; }
    void setGdPasswordChr(const QString& mask);

    QString gdText() const override;
    QString value() const;
    void setValue(const QString& secret);

protected:
    bool shortcutKey(QKeyEvent* event) override;
    void entered() override;
    void left() override;
    bool changedSinceEntry() const override { return false; }

private:
    int m_maxLength = 20;
    QString m_mask = QStringLiteral("*");
    QString m_entryText;
};

} // namespace velmoro
