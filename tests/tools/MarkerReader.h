#pragma once

#include <QString>
#include <QStringList>

namespace velmoro::sitesim::test {

// Reads pages the way the client does: substring markers compared without letter case, tags cut
// out, tables picked by depth. Written for the tests from the client's rules, not shared with it.
class MarkerReader
{
public:
    static QString cutout(const QString& text, const QString& start, const QString& end);
    static QString cutTag(const QString& text);
    static QString trim(const QString& text);
    // cutout, then cutTag, then trim: how a field is read with one marker pair.
    static QString field(const QString& text, const QString& start, const QString& end);
    static QString cutTable(const QString& text, const QString& find, int depth);
    // Rows (or cells) at depth 1 of text.
    static QStringList elements(const QString& text, const QString& open, const QString& close);
    // User IDs of the links in a "<BR>"-separated list, read up to the closing quote as the item
    // reader does.
    static QStringList userNames(const QString& list);
};

} // namespace velmoro::sitesim::test
