#include "PlainMessageBox.h"

#include "framework/FSimpleMsgbox.h"

#include <QCoreApplication>

namespace velmoro::PlainMessageBox {

void Show(const QString& message)
{
    FSimpleMsgbox box;
    box.SetTitle(QCoreApplication::applicationName());
    box.SetType(FSimpleMsgbox::OkOnly);
    box.SetMessage(message);
    box.Run();
}

} // namespace velmoro::PlainMessageBox
