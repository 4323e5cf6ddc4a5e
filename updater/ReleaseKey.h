#pragma once

#include <QByteArray>
#include <QString>

namespace velmoro {

// The public half of the release key: an Ed25519 key whose private half signs every update-information
// text and never leaves the release maker. A build without one trusts no update at all.
class ReleaseKey
{
public:
    ReleaseKey() = default;
    // The base64 text of the 32 key bytes (a key file's key line); anything else gives an empty key.
    static ReleaseKey fromText(const QString& base64);

    bool isEmpty() const { return m_key.isEmpty(); }

    // Whether signatureText (the base64 text of a detached signature, white space around it allowed)
    // was made by this key over exactly message.
    bool verifies(const QByteArray& message, const QByteArray& signatureText) const;

private:
    QByteArray m_key;
};

} // namespace velmoro
