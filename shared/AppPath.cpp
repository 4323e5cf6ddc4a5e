/*
 * Makes folder paths end in exactly one "/" and gives the program's folder in that form.
 */
#include "AppPath.h"

#include <QCoreApplication>

namespace velmoro::AppPath {

QString withTrailingSeparator(const QString& folder)
{
    QString path = folder;
    // size > 1 keeps the root, so "/" stays "/" and "a//" becomes "a/".
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path.endsWith(u'/') ? path : path + u'/';
}

QString getAppPath()
{
    return withTrailingSeparator(QCoreApplication::applicationDirPath());
}

} // namespace velmoro::AppPath
