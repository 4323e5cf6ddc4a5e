#include "UpdateMessageBox.h"

#include "framework/ModalAnswers.h"

#include <QMessageBox>

namespace velmoro::UpdateMessageBox {

QString Title()
{
    return QStringLiteral("VelmoroUpdate");
}

void Show(const QString& text)
{
    const ModalRequest request{ModalRequest::Kind::MessageBox, Title(), text, {QStringLiteral("OK")}};
    if (ModalAnswers::preset(request))
        return;
    QMessageBox box(QMessageBox::NoIcon, Title(), text, QMessageBox::Ok);
    box.exec();
}

} // namespace velmoro::UpdateMessageBox
