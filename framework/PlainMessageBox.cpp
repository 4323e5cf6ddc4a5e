/*
 * Shows one OK-only SimpleMessageBox titled with the application name and blocks in run until
 * answered.
 */
#include "PlainMessageBox.h"

#include "framework/SimpleMessageBox.h"

#include <QCoreApplication>

namespace velmoro::PlainMessageBox {

void show(const QString& message)
{
    SimpleMessageBox box;
    box.setTitle(QCoreApplication::applicationName());
    box.setType(SimpleMessageBox::OkOnly);
    box.setMessage(message);
    box.run();
}

} // namespace velmoro::PlainMessageBox
