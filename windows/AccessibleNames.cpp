/*
 * Gives controls the names screen readers announce, setting each name on the outer control and on
 * the inner widget that takes the focus, so the reader hears it whichever of the two it reaches.
 */
#include "AccessibleNames.h"

#include "controls/Button.h"
#include "controls/InputBoxBase.h"
#include "controls/NormalLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace velmoro::AccessibleNames {

void nameByLabel(InputBoxBase& box, NormalLabel& label, const QString& name)
{
    const QString called = name.isEmpty() ? label.gdText() : name;
    box.setAccessibleName(called);
    box.textField()->setAccessibleName(called);
    label.frontLabel()->setBuddy(box.textField());
}

void nameByCaption(Button& button)
{
    // Removes a trailing mnemonic in parentheses first, then any inline ampersand: "閉じる(&C)"
    // becomes "閉じる", "&Save" becomes "Save".
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)$"));
    QString caption = button.caption();
    caption.remove(mnemonic);
    caption.remove(u'&');
    button.setAccessibleName(caption);
    button.innerButton()->setAccessibleName(caption);
}

void name(QWidget& control, QWidget& focusPart, const QString& name)
{
    control.setAccessibleName(name);
    focusPart.setAccessibleName(name);
}

} // namespace velmoro::AccessibleNames
