/*
 * Keeps the newest log lines in a list capped at gdHistoryLines and rewrites the whole read-only
 * text area from that list after every change, scrolled to the end.
 */
#include "LogBox.h"

#include "controls/ControlColor.h"
#include "framework/JapaneseFonts.h"

#include <QPlainTextEdit>
#include <QScrollBar>

namespace velmoro {

LogBox::LogBox(QWidget* parent)
    : FramedControl(parent)
    , m_area(new QPlainTextEdit)
{
    m_area->setReadOnly(true);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setField(m_area);
    setFont(JapaneseFonts::font(JapaneseFonts::pGothic(), 11));
    setGdForeColor(ControlColor::WindowText);
    setGdBackColor(ControlColor::ButtonFace);
}

void LogBox::setGdHistoryLines(int lines)
{
    m_historyLines = std::clamp(lines, 1, 30000);
    if (m_lines.size() > m_historyLines) {
        // Shrinking drops the oldest lines: with 250 lines and a new limit of 200, mid(50) keeps
        // the last 200.
        m_lines = m_lines.mid(m_lines.size() - m_historyLines);
        showLines();
    }
}

void LogBox::setGdFontSize(int points)
{
    QFont f = font();
    f.setPointSize(std::clamp(points, 1, 255));
    setFont(f);
}

QString LogBox::gdText() const
{
    QString text;
    for (const QString& line : m_lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

void LogBox::setValue(const QString& line)
{
    // An empty line is ignored, so value() still returns the previous line.
    if (line.isEmpty())
        return;
    m_lines.append(line);
    // Lines arrive one at a time, so removing one is enough to get back under the limit.
    if (m_lines.size() > m_historyLines)
        m_lines.removeFirst();
    showLines();
}

void LogBox::clear()
{
    m_lines.clear();
    m_area->clear();
}

void LogBox::showLines()
{
    // Lines may hold their own line breaks; the view shows them as they are.
    m_area->setPlainText(m_lines.join(u'\n'));
    // Replacing the text resets the view, so it is scrolled to the maximum to keep the newest line
    // visible.
    m_area->verticalScrollBar()->setValue(m_area->verticalScrollBar()->maximum());
}

} // namespace velmoro
