#pragma once

#include "controls/FramedControl.h"

#include <QStringList>

class QPlainTextEdit;

namespace velmoro {

// Shows the newest lines of a log, oldest first, scrolled to the newest; keeps gdHistoryLines lines.
class LogBox : public FramedControl
{
    Q_OBJECT
public:
    explicit LogBox(QWidget* parent = nullptr);

    int gdHistoryLines() const { return m_historyLines; }
    void setGdHistoryLines(int lines);
    int gdFontSize() const { return font().pointSize(); }
    void setGdFontSize(int points);
    // Each kept line followed by CR LF.
    QString gdText() const;
    // The last line added; writing a non-empty text adds it as the newest line.
    QString value() const { return m_lines.isEmpty() ? QString() : m_lines.last(); }
    void setValue(const QString& line);
    void clear();

    QPlainTextEdit* textArea() const { return m_area; }

private:
    void showLines();

    QPlainTextEdit* m_area;
    QStringList m_lines;
    int m_historyLines = 200;
};

} // namespace velmoro
