// velmoro-release: the release maker's tool. Makes the release key pair and signs update information.
#include "tools/release/InfoFiller.h"
#include "tools/release/ReleaseSigning.h"

#include "common/AtomicFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

using namespace velmoro;
using namespace velmoro::release;

namespace {

// Used when sign gets no VALID_DAYS; the info's expiry is then the signing moment plus this many
// days.
constexpr int DefaultValidDays = 30;

// Returns 2, so a malformed command line exits with a different code from the 1 that fail gives
// for a command that ran and failed.
int usage()
{
    QTextStream(stderr) << "usage:\n"
                           "  velmoro-release keygen PUBLIC_KEY_FILE SECRET_KEY_FILE\n"
                           "  velmoro-release sign SECRET_KEY_FILE INFO_TEXT RELEASE_FOLDER OUT_FOLDER [VALID_DAYS]\n"
                           "      writes OUT_FOLDER/info (lengths, SHA-256 and expiry filled in, default "
                        << DefaultValidDays
                        << " days)\n"
                           "      and OUT_FOLDER/info.sig, to be published together as /update_exe/velmoro/info[.sig]\n"
                           "  velmoro-release verify PUBLIC_KEY_FILE INFO SIGNATURE\n";
    return 2;
}

int fail(const QString& message)
{
    QTextStream(stderr) << "velmoro-release: " << message << "\n";
    return 1;
}

// Nothing only when the file cannot be opened; an empty file gives an empty array, which the
// callers then judge by content.
std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

int keygen(const QString& publicPath, const QString& secretPath)
{
    // The check comes before any key is made, so an existing key pair is never replaced by a new
    // one.
    if (QFileInfo::exists(publicPath) || QFileInfo::exists(secretPath))
        return fail(QStringLiteral("will not overwrite an existing key file"));
    const ReleaseSigning::KeyPair pair = ReleaseSigning::generate();
    if (pair.secretKey.isEmpty())
        return fail(QStringLiteral("libsodium cannot start"));
    QString why;
    // The secret file is written first with owner-only mode 0600, then the public file with 0644.
    // If the second write fails, the secret file stays. The text left in why is what gets
    // reported.
    if (!AtomicFile::write(secretPath, ReleaseSigning::secretKeyFileText(pair.secretKey), 0600, &why)
        || !AtomicFile::write(publicPath, ReleaseSigning::publicKeyFileText(pair.publicKey), 0644, &why))
        return fail(why);
    QTextStream(stdout) << "public key " << publicPath << ", secret key " << secretPath << " (keep it offline)\n";
    return 0;
}

// args holds SECRET_KEY_FILE, INFO_TEXT, RELEASE_FOLDER, OUT_FOLDER and an optional VALID_DAYS;
// main has already checked that there are four or five.
int sign(const QStringList& args)
{
    const auto secretText = readFile(args.at(0));
    const auto secret = secretText ? ReleaseSigning::secretKeyFromFileText(*secretText) : std::nullopt;
    if (!secret)
        return fail(args.at(0) + QStringLiteral(" holds no secret key"));
    const auto info = readFile(args.at(1));
    if (!info)
        return fail(QStringLiteral("cannot read ") + args.at(1));
    bool numeric = true;
    // With no fifth argument numeric stays true. Text such as "7d" clears it. "0" or "-3" parse
    // but fail the days < 1 test.
    const int days = args.size() > 4 ? args.at(4).toInt(&numeric) : DefaultValidDays;
    if (!numeric || days < 1)
        return fail(QStringLiteral("VALID_DAYS must be a whole number of days, at least 1"));
    // The expiry is measured from now in UTC: signing at 12:00 UTC with the default gives 12:00
    // UTC thirty days later.
    const auto filled
        = InfoFiller::fill(QString::fromUtf8(*info), args.at(2), QDateTime::currentDateTimeUtc().addDays(days));
    if (!filled.error.isEmpty())
        return fail(filled.error);
    // The signature covers the filled text byte for byte as it is written to OUT_FOLDER/info, so
    // the two files only verify together and unchanged.
    const QByteArray signature = ReleaseSigning::sign(*secret, filled.text);
    const QString out = args.at(3);
    QString why;
    // A failed mkpath leaves why empty, which is why an empty why is read as the folder not being
    // created.
    if (!QDir().mkpath(out) || !AtomicFile::write(out + QStringLiteral("/info"), filled.text, 0644, &why)
        || !AtomicFile::write(out + QStringLiteral("/info.sig"), signature, 0644, &why))
        return fail(why.isEmpty() ? QStringLiteral("cannot create ") + out : why);
    QTextStream(stdout) << filled.text;
    return 0;
}

// The three reads all happen before any check, and one message covers whichever of them failed.
// The info bytes are verified exactly as read, with no filling.
int verify(const QStringList& args)
{
    const auto publicText = readFile(args.at(0));
    const auto key = publicText ? ReleaseSigning::publicKeyFromFileText(*publicText) : std::nullopt;
    const auto info = readFile(args.at(1));
    const auto signature = readFile(args.at(2));
    if (!key || !info || !signature)
        return fail(QStringLiteral("cannot read the key, the text or the signature"));
    if (!ReleaseSigning::verify(*key, *info, *signature))
        return fail(QStringLiteral("the signature does not hold"));
    QTextStream(stdout) << "signature holds\n";
    return 0;
}

} // namespace

// Dispatch depends on both the command word and the number of remaining arguments; any other
// combination prints usage and exits with 2.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    if (command == u"keygen" && args.size() == 2)
        return keygen(args.at(0), args.at(1));
    if (command == u"sign" && (args.size() == 4 || args.size() == 5))
        return sign(args);
    if (command == u"verify" && args.size() == 3)
        return verify(args);
    return usage();
}
