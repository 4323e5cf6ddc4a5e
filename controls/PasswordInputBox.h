#pragma once

#include "controls/TextInputBox.h"

namespace velmoro {

// Edits a secret: every character shows as the mask, the text never goes to the clipboard (no copy,
// cut or drag, no context menu) and is never logged; gdText gives the masked text only.
class PasswordInputBox : public TextInputBox
{
    Q_OBJECT
public:
    explicit PasswordInputBox(QWidget* parent = nullptr);

    QString gdPasswordChr() const { return m_mask; }
    void setGdPasswordChr(const QString& mask);

    QString gdText() const override;
    QString value() const;
    void setValue(const QString& secret);

protected:
    bool shortcutKey(QKeyEvent* event) override;
    // A click places the caret in the masked text: it is not selected again once the click is through.
    void selectOnEntry() override;
    bool changedSinceEntry() const override { return false; }

private:
    QString m_mask = QStringLiteral("*");
};

} // namespace velmoro
