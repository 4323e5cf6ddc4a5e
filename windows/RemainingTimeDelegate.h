#pragma once

#include <QDateTime>
#include <QStyledItemDelegate>

namespace velmoro {

// Shows an end time ("YYYY/MM/DD hh:mm:ss") as the time left from now: "1日 02:03:04", "00:02:05",
// "終了" once it has passed, nothing when the end is not known yet.
class RemainingTimeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QString remainingText(const QString& endTime, const QDateTime& now);
    // The text shown for an end time now (the program's clock).
    QString displayText(const QVariant& value, const QLocale& locale) const override;
};

} // namespace velmoro
