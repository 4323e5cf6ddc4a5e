/*
 * Picks the certificate-authority file to hand to curl. It uses the path curl reports as built in
 * when that file exists, else the first existing file among common distribution locations. The
 * choice is made once per process and cached in a static.
 */
#include "web/CertificateBundle.h"

#include "web/WebLog.h"

#include <QFileInfo>
#include <curl/curl.h>

namespace velmoro {

namespace {
QString builtInBundle()
{
#if LIBCURL_VERSION_NUM >= 0x075400 // 7.84 tells its built-in choice
    // A fresh easy handle reports curl's compiled-in CA path; with curl older than the checked
    // version the built-in path stays unknown, and empty means curl keeps its own default.
    CURL* easy = curl_easy_init();
    if (!easy)
        return {};
    char* path = nullptr;
    QString builtIn;
    if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &path) == CURLE_OK && path)
        builtIn = QString::fromLocal8Bit(path);
    curl_easy_cleanup(easy);
    return builtIn;
#else
    return {};
#endif
}

// Where the other distributions keep the file.
QStringList knownLocations()
{
    return {QStringLiteral("/etc/ssl/certs/ca-certificates.crt"), // Debian, Ubuntu, Arch, Gentoo
            QStringLiteral("/etc/pki/tls/certs/ca-bundle.crt"), // Fedora, RHEL
            QStringLiteral("/etc/ssl/ca-bundle.pem"), // openSUSE
            QStringLiteral("/etc/pki/tls/cacert.pem"), // OpenELEC
            QStringLiteral("/etc/ssl/cert.pem")}; // Alpine, Void
}
} // namespace

const QByteArray& CertificateBundle::path()
{
    // Computed on the first call only; every later call returns the same bytes.
    static const QByteArray path = [] {
        const QString builtIn = builtInBundle();
        const QString chosen = choose(builtIn, knownLocations());
        // Equal to builtIn means no candidate replaced it: it exists, is unknown, or nothing else
        // exists. Empty bytes then leave curl to its default.
        if (chosen == builtIn) {
            if (!builtIn.isEmpty() && !QFileInfo(builtIn).isFile())
                qCWarning(lcWeb).noquote() << "no file of certificate authorities found (" << builtIn
                                           << "is missing): secure connections will fail";
            return QByteArray();
        }
        qCInfo(lcWeb).noquote() << "certificate authorities:" << builtIn << "is missing, using" << chosen;
        // encodeName gives the local file-name bytes curl takes as a path.
        return QFile::encodeName(chosen);
    }();
    return path;
}

QString CertificateBundle::choose(const QString& builtIn, const QStringList& candidates)
{
    // Example: builtIn missing, the first candidate missing, the second present: the second is
    // returned.
    if (builtIn.isEmpty() || QFileInfo(builtIn).isFile())
        return builtIn;
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return builtIn;
}

} // namespace velmoro
