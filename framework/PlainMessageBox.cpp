#include "PlainMessageBox.h"

#include "framework/SimpleMessageBox.h"

#include <QCoreApplication>

namespace velmoro::PlainMessageBox {

void Show(const QString& message)
{
    SimpleMessageBox box;
    box.SetTitle(QCoreApplication::applicationName());
    box.SetType(SimpleMessageBox::OkOnly);
    box.SetMessage(message);
    box.Run();
}

} // namespace velmoro::PlainMessageBox
