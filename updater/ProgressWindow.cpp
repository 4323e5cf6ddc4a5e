/*
 * Shows a small dialog whose single label says which version and file are being updated.
 * showProgress rewrites the label, refits the window around it and centres it on the primary
 * screen.
 */
#include "ProgressWindow.h"

#include "UpdateMessageBox.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace velmoro {

ProgressWindow::ProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
    , m_label(new QLabel(QStringLiteral("実行ファイルを更新しています。"), this))
{
    setObjectName(QStringLiteral("Fメッセージ"));
    setWindowTitle(UpdateMessageBox::title());
    m_label->setObjectName(QStringLiteral("Lメッセージ"));
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSizeF(11.25);
    m_label->setFont(font);
    m_label->move(LabelOffset, LabelOffset);
}

QString ProgressWindow::caption(const QString& version, const QString& fileName)
{
    // Version "2.0" and file "velmoro" give "(2.0) velmoro を更新しています。".
    return u'(' + version + QStringLiteral(") ") + fileName + QStringLiteral(" を更新しています。");
}

void ProgressWindow::showProgress(const QString& version, const QString& fileName)
{
    m_label->setText(caption(version, fileName));
    m_label->adjustSize();
    m_label->move(LabelOffset, LabelOffset);
    // Adding 35 to each size leaves 20 pixels right of and below the label, after its 15-pixel
    // offset.
    resize(m_label->width() + Margin, m_label->height() + Margin);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
}

} // namespace velmoro
