/*
 * Shows the updater's message boxes under a fixed title. A preset answer from ModalAnswers can
 * take the place of a real box.
 */
#include "UpdateMessageBox.h"

#include "shared/ModalAnswers.h"

#include <QMessageBox>

namespace velmoro::UpdateMessageBox {

QString title()
{
    return QStringLiteral("VelmoroUpdate");
}

void show(const QString& text)
{
    const ModalRequest request{ModalRequest::Kind::MessageBox, title(), text, {QStringLiteral("OK")}};
    // When a preset answers the request, no QMessageBox is built and the call returns at once.
    if (ModalAnswers::preset(request))
        return;
    QMessageBox box(QMessageBox::NoIcon, title(), text, QMessageBox::Ok);
    box.exec();
}

} // namespace velmoro::UpdateMessageBox
