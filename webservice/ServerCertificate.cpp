/*
 * Makes a self-signed ECDSA P-256 certificate and key with GnuTLS and exports both as PEM, reads
 * the SHA-256 fingerprint of a PEM certificate, and checks whether a PEM key belongs to a PEM
 * certificate. Each GnuTLS handle is put into a unique_ptr with its deinit deleter right after
 * init succeeds, so every early return frees what was made. The helpers datum and
 * importCertificate are shared by fingerprint and keyMatches, and exported turns a buffer that
 * GnuTLS allocated into a QByteArray.
 */
#include "ServerCertificate.h"

#include <gnutls/abstract.h>
#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <memory>

namespace velmoro::ServerCertificate {

namespace {

struct CertificateDeleter
{
    void operator()(gnutls_x509_crt_int* certificate) const { gnutls_x509_crt_deinit(certificate); }
};
struct KeyDeleter
{
    void operator()(gnutls_x509_privkey_int* key) const { gnutls_x509_privkey_deinit(key); }
};
using Certificate = std::unique_ptr<gnutls_x509_crt_int, CertificateDeleter>;
using Key = std::unique_ptr<gnutls_x509_privkey_int, KeyDeleter>;

// Wraps the bytes without copying: the datum points into bytes, so bytes must outlive it; the
// const_cast is only there because gnutls_datum_t holds a non-const pointer.
gnutls_datum_t datum(const QByteArray& bytes)
{
    return gnutls_datum_t{reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData())),
                          unsigned(bytes.size())};
}

// Null when init or the PEM import fails; the handle is owned before the import, so a failed
// import still frees it.
Certificate importCertificate(const QByteArray& pem)
{
    gnutls_x509_crt_t raw = nullptr;
    if (gnutls_x509_crt_init(&raw) < 0)
        return nullptr;
    Certificate certificate(raw);
    const gnutls_datum_t text = datum(pem);
    if (gnutls_x509_crt_import(raw, &text, GNUTLS_X509_FMT_PEM) < 0)
        return nullptr;
    return certificate;
}

// Copies a buffer filled by an export2 call and releases it with gnutls_free; on a negative rc,
// out is not read and the result is empty, which is how make detects a failed export.
QByteArray exported(int rc, gnutls_datum_t& out)
{
    if (rc < 0)
        return {};
    QByteArray bytes(reinterpret_cast<const char*>(out.data), int(out.size));
    gnutls_free(out.data);
    return bytes;
}

} // namespace

std::optional<Pair>
make(const QStringList& names, const QList<QHostAddress>& addresses, const QDateTime& now, QString* error)
{
    // Writes the step and GnuTLS's message only when the caller passed an error pointer, and
    // always yields nullopt, so each failing step ends in one return.
    const auto fail = [error](const char* step, int rc) -> std::optional<Pair> {
        if (error)
            *error = QStringLiteral("the certificate could not be made (%1: %2)")
                         .arg(QLatin1String(step), QString::fromUtf8(gnutls_strerror(rc)));
        return std::nullopt;
    };
    gnutls_x509_privkey_t rawKey = nullptr;
    int rc = gnutls_x509_privkey_init(&rawKey);
    if (rc < 0)
        return fail("key", rc);
    Key key(rawKey);
    // GNUTLS_CURVE_TO_BITS packs the curve into the bits argument, so the key is made on P-256
    // rather than sized by bits.
    rc = gnutls_x509_privkey_generate(rawKey, GNUTLS_PK_ECDSA, GNUTLS_CURVE_TO_BITS(GNUTLS_ECC_CURVE_SECP256R1), 0);
    if (rc < 0)
        return fail("key", rc);
    gnutls_x509_crt_t raw = nullptr;
    rc = gnutls_x509_crt_init(&raw);
    if (rc < 0)
        return fail("certificate", rc);
    Certificate certificate(raw);
    unsigned char serial[16];
    // Sixteen random bytes give a serial that is unlikely to repeat between certificates made on
    // different runs.
    gnutls_rnd(GNUTLS_RND_NONCE, serial, sizeof serial);
    // A DER integer whose top bit is set reads as negative, so the highest bit of the first byte
    // is cleared.
    serial[0] &= 0x7f; // a positive number
    // Starting an hour back lets a device whose clock runs up to an hour behind accept the
    // certificate; it expires ValidDays later, 1825 × 86400 = 157,680,000 seconds after from.
    const time_t from = time_t(now.toSecsSinceEpoch() - 3600);
    const QByteArray commonName = QByteArrayLiteral("Velmoro");
    // The || chain stops at the first call that fails and leaves its code in rc for the message;
    // basic constraints of 0 and -1 mark the certificate as not a CA, with no path length, and it
    // may only sign, for a TLS web server.
    if ((rc = gnutls_x509_crt_set_version(raw, 3)) < 0
        || (rc = gnutls_x509_crt_set_serial(raw, serial, sizeof serial)) < 0
        || (rc = gnutls_x509_crt_set_activation_time(raw, from)) < 0
        || (rc = gnutls_x509_crt_set_expiration_time(raw, from + time_t(ValidDays) * 24 * 3600)) < 0
        || (rc = gnutls_x509_crt_set_dn_by_oid(
                raw, GNUTLS_OID_X520_COMMON_NAME, 0, commonName.constData(), unsigned(commonName.size())))
            < 0
        || (rc = gnutls_x509_crt_set_key(raw, rawKey)) < 0
        || (rc = gnutls_x509_crt_set_basic_constraints(raw, 0, -1)) < 0
        || (rc = gnutls_x509_crt_set_key_usage(raw, GNUTLS_KEY_DIGITAL_SIGNATURE)) < 0
        || (rc = gnutls_x509_crt_set_key_purpose_oid(raw, GNUTLS_KP_TLS_WWW_SERVER, 0)) < 0)
        return fail("certificate fields", rc);
    // localhost is put first when absent; other duplicates in names are written as given.
    QStringList dnsNames = names;
    if (!dnsNames.contains(QStringLiteral("localhost")))
        dnsNames.prepend(QStringLiteral("localhost"));
    for (const QString& name : std::as_const(dnsNames)) {
        // DNS names are written as Latin-1 bytes.
        const QByteArray ascii = name.toLatin1();
        rc = gnutls_x509_crt_set_subject_alt_name(
            raw, GNUTLS_SAN_DNSNAME, ascii.constData(), unsigned(ascii.size()), GNUTLS_FSAN_APPEND);
        if (rc < 0)
            return fail("names", rc);
    }
    for (const QHostAddress& address : addresses) {
        QByteArray ip;
        bool v4 = false;
        const quint32 four = address.toIPv4Address(&v4);
        if (v4) {
            for (int shift = 24; shift >= 0; shift -= 8)
                ip.append(char((four >> shift) & 0xff));
        } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
            const Q_IPV6ADDR six = address.toIPv6Address();
            ip = QByteArray(reinterpret_cast<const char*>(six.c), 16);
        } else {
            // Addresses that are neither IPv4 nor IPv6, such as a null address, are left out
            // rather than failing.
            continue;
        }
        rc = gnutls_x509_crt_set_subject_alt_name(
            raw, GNUTLS_SAN_IPADDRESS, ip.constData(), unsigned(ip.size()), GNUTLS_FSAN_APPEND);
        if (rc < 0)
            return fail("addresses", rc);
    }
    // Issuer and subject are the same certificate and the key is its own, which makes it
    // self-signed, with a SHA-256 digest.
    rc = gnutls_x509_crt_sign2(raw, raw, rawKey, GNUTLS_DIG_SHA256, 0);
    if (rc < 0)
        return fail("signature", rc);
    gnutls_datum_t out = {};
    Pair pair;
    pair.certificatePem = exported(gnutls_x509_crt_export2(raw, GNUTLS_X509_FMT_PEM, &out), out);
    // Cleared before reuse so out never carries the pointer exported has already freed.
    out = {};
    pair.keyPem = exported(gnutls_x509_privkey_export2(rawKey, GNUTLS_X509_FMT_PEM, &out), out);
    // Either export coming back empty is reported as a memory error.
    if (pair.certificatePem.isEmpty() || pair.keyPem.isEmpty())
        return fail("export", GNUTLS_E_MEMORY_ERROR);
    return pair;
}

QString fingerprint(const QByteArray& certificatePem)
{
    // Only the first certificate in the PEM text is imported; anything unreadable gives an empty
    // string.
    const Certificate certificate = importCertificate(certificatePem);
    if (!certificate)
        return QString();
    unsigned char digest[32];
    size_t size = sizeof digest;
    if (gnutls_x509_crt_get_fingerprint(certificate.get(), GNUTLS_DIG_SHA256, digest, &size) < 0 || size != 32)
        return QString();
    // toHex(':') then toUpper turns the 32 digest bytes into 32 pairs joined by colons, 95
    // characters long.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(size)).toHex(':').toUpper());
}

bool keyMatches(const QByteArray& certificatePem, const QByteArray& keyPem)
{
    const Certificate certificate = importCertificate(certificatePem);
    gnutls_x509_privkey_t rawKey = nullptr;
    if (!certificate || gnutls_x509_privkey_init(&rawKey) < 0)
        return false;
    Key key(rawKey);
    const gnutls_datum_t text = datum(keyPem);
    if (gnutls_x509_privkey_import(rawKey, &text, GNUTLS_X509_FMT_PEM) < 0)
        return false;
    unsigned char fromCertificate[64], fromKey[64];
    size_t certificateSize = sizeof fromCertificate, keySize = sizeof fromKey;
    // Both key IDs are derived from the public key, one taken from the certificate and one
    // computed from the private key, so they are equal only when the two belong together.
    if (gnutls_x509_crt_get_key_id(certificate.get(), 0, fromCertificate, &certificateSize) < 0
        || gnutls_x509_privkey_get_key_id(rawKey, 0, fromKey, &keySize) < 0)
        return false;
    // Sizes are compared first so std::equal never reads beyond what either call wrote.
    return certificateSize == keySize && std::equal(fromCertificate, fromCertificate + keySize, fromKey);
}

} // namespace velmoro::ServerCertificate
