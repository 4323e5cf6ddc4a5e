#pragma once

#include <QStringList>

#include <optional>

namespace velmoro {

// What a modal dialog is about to ask.
struct ModalRequest
{
    enum class Kind { MessageBox, SaveFile, OpenFile, SelectFolder, PageSetup, ModalWindow };

    Kind kind = Kind::MessageBox;
    QString title;
    QString text;
    // The reply words of the buttons on show, in order (message boxes only).
    QStringList choices;
};

// Answers modal dialogs without showing them. Tests install one so that no dialog waits for a click;
// the program never does. Without one, a platform without a display (Qt's offscreen platform) answers by
// itself: the dialog's title and text go to standard error and the answer is the first button's word, or
// "" for a path. On a real display without an installed provider every dialog is shown.
class ModalAnswers
{
public:
    virtual ~ModalAnswers() = default;
    // The answer to give instead of showing the dialog; nothing means show it for real.
    virtual std::optional<QString> answer(const ModalRequest& request) = 0;

    // The caller keeps ownership; nullptr removes it.
    static void install(ModalAnswers* provider);
    static std::optional<QString> preset(const ModalRequest& request);
    static bool withoutDisplay();
};

} // namespace velmoro
