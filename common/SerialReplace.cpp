/*
 * Replaces occurrences of find one at a time in a working copy, rebuilding the copy at each
 * replacement, and skips an occurrence when the replacement already stands around it.
 */
#include "SerialReplace.h"

namespace velmoro::SerialReplace {

QString ReplaceText(const QString& text, const QString& find, const QString& replacement, bool replaceAll)
{
    if (find.isEmpty())
        return text;
    // p: 1-based position of find inside replacement, 0 when absent.
    const qsizetype p = replacement.indexOf(find) + 1;
    QString work = text;
    qsizetype from = 0; // 0-based search start
    for (;;) {
        const qsizetype k = work.indexOf(find, from); // 0-based
        if (k < 0)
            break;
        bool replace = true;
        if (!replaceAll && p > 0) {
            // Example: find "\n", replacement "\r\n", so p is 2; an LF at k already preceded by CR
            // matches "\r\n" from k - 1 and is skipped.
            const qsizetype start = std::max<qsizetype>(0, k - p + 1);
            replace = QStringView(work).mid(start, replacement.size()) != replacement;
        }
        if (replace)
            work = work.left(k) + replacement + work.mid(k + find.size());
        // The search resumes past where a replacement at k ends, whether or not one was made, so
        // inserted text is never searched again.
        from = k + replacement.size();
        if (from > work.size())
            break;
    }
    return work;
}

} // namespace velmoro::SerialReplace
