#pragma once

#include "controls/TextInputBox.h"

namespace velmoro {

// Edits a text, optionally limited to a character set (typed and pasted alike), with input-method
// control and preset patterns (phone numbers, dates, codes).
class StringInputBox : public TextInputBox
{
    Q_OBJECT
public:
    explicit StringInputBox(QWidget* parent = nullptr);

    // 0 and 3: input method on; 1: off; 2: disabled (limit mode on).
    int gdIMEType() const { return m_imeType; }
    void setGdIMEType(int type);
    int gdDisplayPattern() const { return m_displayPattern; }
    void setGdDisplayPattern(int pattern);
    bool gdLimitMode() const { return m_limitMode; }
    void setGdLimitMode(bool on);
    QString gdAddLimitString() const { return m_addLimitString; }
    void setGdAddLimitString(const QString& characters) { m_addLimitString = characters; }
    bool gdLimitNumeric() const { return m_limitNumeric; }
    void setGdLimitNumeric(bool on) { m_limitNumeric = on; }
    bool gdLimitAlphaL() const { return m_limitAlphaL; }
    void setGdLimitAlphaL(bool on) { m_limitAlphaL = on; }
    bool gdLimitAlphaS() const { return m_limitAlphaS; }
    void setGdLimitAlphaS(bool on) { m_limitAlphaS = on; }

    QString value() const;
    void setValue(const QString& text);
    // The characters limit mode lets through.
    QString allowedCharacters() const;

protected:
    bool typedKey(QKeyEvent* event) override;
    void commitByKey() override;
    QString pastedText(const QString& text) override;
    void editedText(const QString& previous) override;
    bool changedSinceEntry() const override;

private:
    bool allowed(QChar c) const;

    int m_imeType = 0;
    int m_displayPattern = 0;
    bool m_limitMode = false;
    QString m_addLimitString;
    bool m_limitNumeric = false;
    bool m_limitAlphaL = false;
    bool m_limitAlphaS = false;
};

} // namespace velmoro
