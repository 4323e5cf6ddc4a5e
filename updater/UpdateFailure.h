#pragma once

#include <QString>

namespace velmoro {

// Why an update run stopped without launching the main program; each kind has the one message the
// user sees.
struct UpdateFailure
{
    enum class Kind {
        NoProgramFile, // no usable program file for the newest version, or no update info at all
        NoDownloads, // an update is needed but the newest version names no file
        DownloadFailed, // a file could not be fetched, verified or safely named
        Unexpected, // the program folder, the settings file or the launch failed
    };

    Kind kind;
    QString version; // the newest version, for the message of a failed download

    QString MessageText() const;
};

} // namespace velmoro
