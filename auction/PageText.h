#pragma once

#include <QString>
#include <QStringView>

namespace velmoro {

// A page's text with a lower-cased copy made once, so that the many case-blind marker searches over
// one page do not each lower-case the whole page again. Positions in both are the same.
class PageText
{
public:
    explicit PageText(QString text);

    const QString& text() const { return m_text; }
    const QString& lower() const { return m_lower; }
    bool isEmpty() const { return m_text.isEmpty(); }

    // Lower-cases code unit by code unit (so lengths never change), ASCII on a fast path.
    static QString lowered(const QString& text);
    // Exact search for needle at or after from; -1 when absent. Skips ahead on long pages.
    static qsizetype indexOf(QStringView haystack, QStringView needle, qsizetype from = 0);
    // The last occurrence of needle in haystack; -1 when absent.
    static qsizetype lastIndexOf(QStringView haystack, QStringView needle);
    bool contains(QStringView needle) const { return indexOf(m_text, needle) >= 0; }

private:
    QString m_text;
    QString m_lower;
};

} // namespace velmoro
