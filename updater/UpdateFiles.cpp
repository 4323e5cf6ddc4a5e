/*
 * Takes a file name out of a URL and decides whether a name can only mean one entry of the program
 * folder.
 */
#include "UpdateFiles.h"

#include "common/StringHelpers.h"

namespace velmoro::UpdateFiles {

QString fileNameOfURL(const QString& url)
{
    if (url.isEmpty())
        return {};
    // Without a "/", lastIndexOf gives -1 and mid(0) keeps the whole text.
    return StringHelpers::trimSpaces(url.mid(url.lastIndexOf(u'/') + 1));
}

bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\'))
        return false;
    for (QChar ch : name) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            return false;
    }
    return true;
}

} // namespace velmoro::UpdateFiles
