#pragma once

#include "tools/sitesim/Parsed.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace velmoro::sitesim {

// A fault staged for the requests whose host and path match.
struct Fault
{
    enum class Kind { Delay, Stall, Empty, Status500, Close, RedirectLoop, WrongCharset, Redirect307 };

    int id = 0;
    Kind kind = Kind::Empty;
    // Empty or "*" matches every host; otherwise exact, without port.
    QString host;
    // Prefix of the path; empty matches every path.
    QString path;
    // Delay before the headers, or the stall in the middle of the body (negative: for ever).
    int ms = 0;
    // How many more requests it hits; negative means without end.
    int remaining = -1;
    // How many matching requests pass untouched before it hits (a bid's own read of the item page
    // before the fetch that follows the bid).
    int skip = 0;
    // Where a redirect307 sends the request, with its method and body.
    QString location;

    static std::optional<Kind> kindFromName(const QString& name);
    static QString kindName(Kind kind);

    // {"kind": "empty", "host": "...", "path": "...", "ms": 0, "count": 2, "skip": 1, "location": "..."};
    // count absent = without end, skip absent = 0.
    static Parsed<Fault> fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
};

} // namespace velmoro::sitesim
