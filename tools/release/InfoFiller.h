#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace velmoro::release {

// Makes an update-information text ready for signing: every file line of the newest version gets the
// length and SHA-256 of its file in the release folder (the file its "path=" piece names, else the
// last part of its URL), and the text gets one expiry line. Other lines stay as they are.
class InfoFiller
{
public:
    struct Result
    {
        QByteArray text; // empty on failure
        QString error;
    };

    static Result fill(const QString& info, const QString& releaseFolder, const QDateTime& expires);
};

} // namespace velmoro::release
