#pragma once

#include "base/Value.h"
#include "controls/InputBoxBase.h"

#include <optional>

namespace velmoro {

// Shows a number formatted like NumericInputBox; a value outside its range shows "OVER!!" (the value
// itself is kept), null shows "-----".
class NumberDisplay : public InputBoxBase
{
    Q_OBJECT
public:
    explicit NumberDisplay(QWidget* parent = nullptr);

    int gdDecPartLength() const { return m_decLength; }
    void setGdDecPartLength(int digits);
    bool gdCommaDisplay() const { return m_commaDisplay; }
    void setGdCommaDisplay(bool grouped);
    int gdDispMode() const { return m_dispMode; }
    void setGdDispMode(int mode);
    void setGdMaxLimit(const velmoro::Value& limit);
    void setGdMinLimit(const velmoro::Value& limit);

    velmoro::Value value() const;
    void setValue(const velmoro::Value& value);

private:
    void refresh();

    int m_decLength = 0;
    bool m_commaDisplay = true;
    int m_dispMode = 0;
    QString m_max = QStringLiteral("999999999999999");
    QString m_min = QStringLiteral("-999999999999999");
    std::optional<QString> m_value = QStringLiteral("0");
};

} // namespace velmoro
