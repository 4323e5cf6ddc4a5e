#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velmoro {

// The file of trusted certificate authorities HTTPS checks servers against. curl looks where the
// system it was built on keeps it; the portable folder carries that curl to systems that keep it
// elsewhere, so when that file is missing the usual places of the other distributions are tried.
class CertificateBundle
{
public:
    // The file to hand to curl, or empty to leave curl's own choice (it exists, or nothing better does).
    static const QByteArray& path();

    // The choice behind path(): builtIn when it exists or is empty, else the first candidate that
    // exists, else builtIn.
    static QString choose(const QString& builtIn, const QStringList& candidates);
};

} // namespace velmoro
