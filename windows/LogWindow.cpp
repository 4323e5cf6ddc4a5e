#include "LogWindow.h"

#include "controls/ControlColor.h"
#include "controls/LogBox.h"
#include "keywords/LogKeywords.h"
#include "windows/AccessibleNames.h"

#include <QPlainTextEdit>

namespace velmoro {

LogWindow::LogWindow(QWidget* parent)
    : ChildPanel(6810, 5685, parent)
    , m_log(new LogBox(this))
{
    m_log->setObjectName(QStringLiteral("TX入札ログ"));
    m_log->setGdBackColor(ControlColor::HighlightText);
    setFilling(m_log);
    AccessibleNames::name(*m_log, *m_log->textArea(), QStringLiteral("入札ログ"));
}

void LogWindow::received(const QString& keyword, const QString&, const Value& value)
{
    // A line may hold its own line breaks (a site's answer); it goes in as it is.
    if (keyword == LogKeys::Line)
        m_log->setValue(value.toString());
}

} // namespace velmoro
