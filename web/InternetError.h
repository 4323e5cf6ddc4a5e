#pragma once

#include <QString>

namespace velmoro::InternetError {

// Failure numbers of the internet layer. They keep the numbering the program's logs and callers have
// always used (12001 to 12999), whatever library carries the transfer.
enum Number : int {
    None = 0,
    OutOfHandles = 12001,
    Timeout = 12002,
    ExtendedError = 12003,
    InternalError = 12004,
    InvalidUrl = 12005,
    UnrecognizedScheme = 12006,
    NameNotResolved = 12007,
    LoginFailure = 12015,
    OperationCancelled = 12017,
    CannotConnect = 12029,
    ConnectionAborted = 12030,
    ConnectionReset = 12031,
    InvalidServerResponse = 12152,
    SecurityChannelError = 12157,
    InvalidCertificate = 12169,
    DecodingFailed = 12175,
};

// The readable text of a number; "" for a number the layer never produces.
QString messageText(int number);

// "Unknown Error n" below 12000; otherwise "WinInet Error -n - " and the message text, or for
// ExtendedError the server's last response text.
QString getLastErrorText(int number, const QString& lastResponseText = {});

// Maps a libcurl result code onto the numbers above.
int fromCurlCode(int curlCode);

} // namespace velmoro::InternetError
