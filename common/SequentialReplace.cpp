#include "SequentialReplace.h"

namespace velmoro::SequentialReplace {

QString replaceText(const QString& text, const QString& find, const QString& replacement, bool replaceAll)
{
    if (find.isEmpty())
        return text;
    // p: 1-based position of find inside replacement, 0 when absent.
    const qsizetype p = replacement.indexOf(find) + 1;
    // The result is built once, front to back, so the cost stays linear in the text. The text being
    // worked on is "done" followed by text[doneEnd - shift ..]: positions below doneEnd are already
    // written, the rest still lies in the source, moved by shift.
    QString done;
    done.reserve(text.size());
    qsizetype doneEnd = 0;
    qsizetype shift = 0;
    const auto at = [&](qsizetype pos) { return pos < doneEnd ? done.at(pos) : text.at(pos - shift); };
    qsizetype from = 0; // 0-based search start in the text being worked on, never below doneEnd
    for (;;) {
        const qsizetype found = text.indexOf(find, from - shift);
        if (found < 0)
            break;
        const qsizetype k = found + shift;
        bool replace = true;
        if (!replaceAll && p > 0) {
            // Does an instance of the replacement already cover this occurrence?
            const qsizetype start = std::max<qsizetype>(0, k - p + 1);
            const qsizetype workSize = text.size() + shift;
            replace = start + replacement.size() > workSize;
            for (qsizetype j = 0; !replace && j < replacement.size(); ++j)
                replace = at(start + j) != replacement.at(j);
        }
        if (replace) {
            done.append(QStringView(text).mid(doneEnd - shift, k - doneEnd));
            done.append(replacement);
            doneEnd = k + replacement.size();
            shift += replacement.size() - find.size();
        }
        from = k + replacement.size();
        if (from > text.size() + shift)
            break;
    }
    done.append(QStringView(text).mid(doneEnd - shift));
    return done;
}

} // namespace velmoro::SequentialReplace
