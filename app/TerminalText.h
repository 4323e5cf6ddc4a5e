#pragma once

#include <QJsonDocument>
#include <QString>

namespace velmoro {

// Text from a running Velmoro as a terminal is to show it. Titles, seller names, bidder IDs and log
// lines come from the auction site, and a control character among them (ESC above all) would be taken
// by the terminal as a command: to change the title bar, move the cursor, rewrite what is on screen.
namespace TerminalText {

// The text with every control character shown instead of sent: C0 controls and DEL in caret notation
// (ESC as ^[, a line break as ^J), C1 controls and the marks that reorder a line (bidirectional
// overrides and isolates) as <U+XXXX>.
QString visible(const QString& text);

// The document as indented JSON that parses to the same values, with every control character escaped,
// also those JSON lets through raw (DEL, the C1 controls, the reordering marks).
QString json(const QJsonDocument& document);

} // namespace TerminalText
} // namespace velmoro
