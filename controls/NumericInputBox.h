#pragma once

#include "base/Value.h"
#include "controls/InputBoxBase.h"

#include <optional>

namespace velmoro {

// Edits a number within integer and decimal digit limits and a range. The digit limits hold for every
// key typed and every text pasted; the range is checked while typing (maximum) and on leaving (both).
// A null value shows "-----".
class NumericInputBox : public InputBoxBase
{
    Q_OBJECT
public:
    explicit NumericInputBox(QWidget* parent = nullptr);

    int gdIntPartLength() const { return m_intLength; }
    void setGdIntPartLength(int digits);
    int gdDecPartLength() const { return m_decLength; }
    void setGdDecPartLength(int digits);
    bool gdMinusInputAllow() const { return m_minusAllowed; }
    void setGdMinusInputAllow(bool allowed);
    bool gdCommaDisplay() const { return m_commaDisplay; }
    void setGdCommaDisplay(bool grouped);
    int gdDispMode() const { return m_dispMode; }
    void setGdDispMode(int mode);
    velmoro::Value gdMaxLimit() const;
    void setGdMaxLimit(const velmoro::Value& limit);
    velmoro::Value gdMinLimit() const;
    void setGdMinLimit(const velmoro::Value& limit);

    // A decimal number, or null.
    velmoro::Value value() const;
    void setValue(const velmoro::Value& value);

protected:
    bool typedKey(QKeyEvent* event) override;
    void entered() override;
    void left() override;
    void commitByKey() override;
    void editedText(const QString& previous) override;
    bool changedSinceEntry() const override { return m_value != m_entryValue; }

private:
    QString shownText(const QString& plain, bool grouped) const;
    // The value a text stands for (through the display scale backwards); partial entries count as 0.
    std::optional<QString> valueOfText(const QString& text) const;
    void setDigits(int& part, int otherPart, int digits);
    void narrowLimits();
    void refresh();
    int allowedLength(const QString& text) const;
    bool typedDigit(QChar digit);
    bool typedPoint();
    bool typedMinus();
    bool typedBackspace();
    void applyTyped(const QString& text, int cursor);

    int m_intLength = 5;
    int m_decLength = 0;
    bool m_minusAllowed = false;
    bool m_commaDisplay = true;
    int m_dispMode = 0;
    QString m_max = QStringLiteral("99999");
    QString m_min = QStringLiteral("0");
    std::optional<QString> m_value = QStringLiteral("0"); // plain decimal text; nullopt is null
    std::optional<QString> m_entryValue;
};

} // namespace velmoro
