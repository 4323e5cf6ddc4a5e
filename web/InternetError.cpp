/*
 * Turns the internet layer's failure numbers into readable text, and maps libcurl result codes
 * onto those numbers. InternetRequest::perform uses fromCurlCode only when it has recorded no
 * abort reason of its own. getLastErrorText builds on messageText, replacing its fixed sentence
 * with the server's text for ExtendedError.
 */
#include "web/InternetError.h"

#include <curl/curl.h>

namespace velmoro::InternetError {

// Each recognized number gets one fixed English sentence, and a number outside the switch falls to
// the default branch.
QString messageText(int number)
{
    switch (number) {
    case OutOfHandles:
        return QStringLiteral("No more handles could be generated at this time.");
    case Timeout:
        return QStringLiteral("The operation timed out.");
    case ExtendedError:
        return QStringLiteral("An extended error was returned from the server.");
    case InternalError:
        return QStringLiteral("An internal error occurred.");
    case InvalidUrl:
        return QStringLiteral("The URL is invalid.");
    case UnrecognizedScheme:
        return QStringLiteral("The URL scheme could not be recognized, or is not supported.");
    case NameNotResolved:
        return QStringLiteral("The server name or address could not be resolved.");
    case LoginFailure:
        return QStringLiteral("The login request was denied.");
    case OperationCancelled:
        return QStringLiteral("The operation was canceled.");
    case CannotConnect:
        return QStringLiteral("A connection with the server could not be established.");
    case ConnectionAborted:
        return QStringLiteral("The connection with the server was terminated abnormally.");
    case ConnectionReset:
        return QStringLiteral("The connection with the server was reset.");
    case InvalidServerResponse:
        return QStringLiteral("The server response could not be parsed.");
    case SecurityChannelError:
        return QStringLiteral("A secure channel could not be established.");
    case InvalidCertificate:
        return QStringLiteral("The server certificate is invalid.");
    case DecodingFailed:
        return QStringLiteral("The response could not be decoded.");
    default:
        return {};
    }
}

QString getLastErrorText(int number, const QString& lastResponseText)
{
    // Everything up to 11999, None included, gets the short form; for example 0 yields "Unknown
    // Error 0".
    if (number <= 11999)
        return QStringLiteral("Unknown Error ") + QString::number(number);
    // Example: 12002 yields the prefix, "-12002 - " and "The operation timed out."; only 12003
    // takes the caller's response text instead.
    const QString text = number == ExtendedError ? lastResponseText : messageText(number);
    return QStringLiteral("WinInet Error -") + QString::number(number) + QStringLiteral(" - ") + text;
}

int fromCurlCode(int curlCode)
{
    // The int is cast back to CURLcode so the cases can name libcurl's codes; several codes share
    // one number where the caller needs no finer difference.
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OK:
        return None;
    case CURLE_FAILED_INIT:
        return OutOfHandles;
    case CURLE_OPERATION_TIMEDOUT:
        return Timeout;
    case CURLE_URL_MALFORMAT:
        return InvalidUrl;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return UnrecognizedScheme;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return NameNotResolved;
    case CURLE_LOGIN_DENIED:
        return LoginFailure;
    case CURLE_ABORTED_BY_CALLBACK:
        return OperationCancelled;
    case CURLE_COULDNT_CONNECT:
        return CannotConnect;
    case CURLE_SEND_ERROR:
    // Send and receive failures, a short body and an empty reply all count as a connection that
    // ended abnormally.
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
        return ConnectionAborted;
    case CURLE_WEIRD_SERVER_REPLY:
    // A write error comes from a callback returning less than it was handed. When
    // InternetRequest's own callbacks do that they first record an abort reason, which perform
    // maps instead of this code.
    case CURLE_WRITE_ERROR:
    // Raised when a stated length is over the limit set by CURLOPT_MAXFILESIZE_LARGE; it gets the
    // same number as a body that overflows while arriving.
    case CURLE_FILESIZE_EXCEEDED:
        return InvalidServerResponse;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED:
        return SecurityChannelError;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return InvalidCertificate;
    case CURLE_BAD_CONTENT_ENCODING:
        return DecodingFailed;
    // Any code not listed, including ones added by later libcurl releases, becomes InternalError.
    default:
        return InternalError;
    }
}

} // namespace velmoro::InternetError
