#pragma once

#include "web/ReceiveHeaderList.h"

#include <QStringList>

namespace velmoro {

// What the raw response header block tells: status, page encoding, headers and Set-Cookie values.
struct ResponseHeaders
{
    int status = 0; // 0 when no status line was recognised
    QString detectedEncoding = QStringLiteral("SJIS"); // "EUC", "UTF8" or "SJIS"
    ReceiveHeaderList headers; // every header except Content-Type and Set-Cookie
    QStringList setCookies; // in the order received

    // Lines are split at CR LF; the first line without ":" is the status line.
    static ResponseHeaders parse(const QString& rawHeaders);
};

} // namespace velmoro
