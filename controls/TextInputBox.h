#pragma once

#include "controls/InputBoxBase.h"

namespace velmoro {

// The shared part of the boxes that edit free text: the length limit, and the text at entry that
// leaving the field compares with to tell whether the user changed it.
class TextInputBox : public InputBoxBase
{
    Q_OBJECT
public:
    int gdMaxLength() const { return m_maxLength; }
    void setGdMaxLength(int length);

protected:
    TextInputBox(int maxLength, QWidget* parent);

    void entered() override;
    void left() override;
    // Selects the text on entry when the box asks for it.
    virtual void selectOnEntry() { selectForEntry(); }
    QString entryText() const { return m_entryText; }
    // A value the program sets is no change of the user's to commit on leaving.
    void setEntryText(const QString& text) { m_entryText = text; }

private:
    int m_maxLength;
    QString m_entryText;
};

} // namespace velmoro
