#pragma once

#include <QString>

class QWidget;

namespace velmoro {

class Button;
class InputBoxBase;
class NormalLabel;

// What screen readers call the controls of the windows.
namespace AccessibleNames {

// The box is called by its label's caption (or by name when the caption alone says too little), and the
// label points at the box, so the label's mnemonic and a click on it lead there.
void nameByLabel(InputBoxBase& box, NormalLabel& label, const QString& name = {});
// The button is called by its caption without the mnemonic's "(&X)".
void nameByCaption(Button& button);
// A control without a label of its own (a list, a log), and the part of it that takes the focus.
void name(QWidget& control, QWidget& focusPart, const QString& name);

} // namespace AccessibleNames
} // namespace velmoro
