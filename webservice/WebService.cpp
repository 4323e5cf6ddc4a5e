/*
 * Runs the web page inside the program and answers the command line's "web" requests. The
 * constructor wires a WebSite to an HttpListener and gives the site three callbacks: run control
 * commands, read recent log lines, and fetch the password hash. start checks the settings, gets
 * TLS material from tls, starts the listener and records the URL it serves at. on, off and
 * setPassword change the settings file and then answer with status. Hashing a password runs on the
 * thread pool, and its result comes back to this object's thread.
 */
#include "WebService.h"

#include "webservice/PasswordHash.h"
#include "webservice/ServerCertificate.h"
#include "webservice/WebSite.h"

#include "common/Clock.h"
#include "engine/ProgramContext.h"
#include "engine/control/ControlProtocol.h"

#include <QFile>
#include <QFuture>
#include <QLoggingCategory>
#include <QPromise>
#include <QSysInfo>
#include <QThreadPool>

#include <fcntl.h>
#include <unistd.h>

namespace velmoro {

namespace {
Q_LOGGING_CATEGORY(lcService, "velmoro.web")

QCoro::Task<ControlCommands::Reply> runCommand(LogicManager& logic, ProgramContext& program, QJsonObject request)
{
    // A new ControlCommands is built for each request. It works on the same logic and program
    // context as the rest of the program.
    ControlCommands commands(logic, program);
    co_return co_await commands.run(std::move(request));
}

// Returns nothing when the file cannot be opened. A file that opens but is empty gives an empty
// array, not nothing.
std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A certificate chain and its key are a few kilobytes; anything much larger is not one.
    return file.read(256 * 1024);
}

// Made readable by the user alone from the start: a key must never lie open, even for a moment.
bool writePrivate(const QString& path, const QByteArray& bytes)
{
    // Mode 0600 is passed to open itself, so a newly created file has those permissions from its
    // first byte. O_TRUNC drops whatever an earlier pair left in the file.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    QFile file;
    // Once QFile has opened the descriptor, AutoCloseHandle lets it close the descriptor. Only
    // when QFile fails to open does the code close it by hand.
    if (!file.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    // A short write or a failed flush both count as failure. The caller then refuses to serve a
    // half-written key or certificate.
    return file.write(bytes) == bytes.size() && file.flush();
}

QString urlOf(bool https, const QHostAddress& address, quint16 port)
{
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
        ? QStringLiteral("[%1]").arg(address.toString())
        : address.toString();
    return QStringLiteral("%1://%2:%3/").arg(https ? QStringLiteral("https") : QStringLiteral("http"), host).arg(port);
}

} // namespace

WebService::WebService(LogicManager& logic, ProgramContext& program, QObject* parent)
    : QObject(parent)
    , m_logic(logic)
    , m_program(program)
{
    WebSite::Backend backend;
    // The callbacks capture this and read m_logic and m_program each time they run. They therefore
    // need this WebService to outlive the WebSite it owns.
    backend.run = [this](QJsonObject request) { return runCommand(m_logic, m_program, std::move(request)); };
    backend.recentLog
        = [this](int lines) { return m_program.logFile ? m_program.logFile->readRecent(lines) : QStringList(); };
    // The hash is read from the settings file at every sign-in. A new password therefore applies
    // to the next sign-in without restarting the site.
    backend.passwordHash = [this] { return WebSettings::read(settingsPath()).passwordHash; };
    m_site = new WebSite(std::move(backend), this);
    m_listener = new HttpListener(
        [this](WebRequest request, HttpListener::Respond respond) {
            m_site->handle(std::move(request), std::move(respond));
        },
        this);
}

WebService::~WebService() = default;

QString WebService::settingsPath() const
{
    return m_program.settingsPath;
}

void WebService::startFromSettings()
{
    // A settings file that turns the page off leads to no start and no message.
    const WebSettings settings = WebSettings::read(settingsPath());
    if (!settings.enabled)
        return;
    if (const auto error = start(settings))
        qCWarning(lcService).noquote() << "the web page could not start:" << *error;
}

std::optional<QString> WebService::start(const WebSettings& settings)
{
    // The checks run in a fixed order: password, address, certificate, then listener. The first
    // one that fails is the only error returned.
    if (settings.passwordHash.isEmpty())
        return QStringLiteral("no password is set for the web page: set one with velmoro web password");
    const QHostAddress address(settings.address);
    if (address.isNull())
        return QStringLiteral("%1 is not an IP address to listen on").arg(settings.address.left(80));
    QString error;
    // tls gives a value and leaves error empty when it serves HTTPS. It gives nothing and leaves
    // error empty for plain HTTP. It sets error only on failure, so the error string decides, not
    // the optional.
    const std::optional<HttpListener::Tls> certificate = tls(settings, address, &error);
    if (!error.isEmpty())
        return error;
    HttpListener::Config config{address, settings.port, certificate, m_limits};
    if (const auto refused = m_listener->start(config))
        return refused;
    // The URL takes the scheme and port from the listener itself rather than from the settings.
    m_url = urlOf(m_listener->isTls(), address, m_listener->port());
    qCInfo(lcService).noquote() << "the web page is on at" << m_url;
    return std::nullopt;
}

std::optional<HttpListener::Tls>
WebService::tls(const WebSettings& settings, const QHostAddress& address, QString* error) const
{
    // Naming only one of the two files still counts as given. The other one is then read from an
    // empty path, which fails with the error below.
    const bool given = !settings.certificateFile.isEmpty() || !settings.keyFile.isEmpty();
    if (given) {
        const auto certificate = readFile(settings.certificateFile);
        const auto key = readFile(settings.keyFile);
        if (!certificate || !key) {
            *error = QStringLiteral("the certificate %1 or its key %2 cannot be read")
                         .arg(settings.certificateFile, settings.keyFile);
            return std::nullopt;
        }
        if (!ServerCertificate::keyMatches(*certificate, *key)) {
            *error = QStringLiteral("the key %1 does not belong to the certificate %2")
                         .arg(settings.keyFile, settings.certificateFile);
            return std::nullopt;
        }
        return HttpListener::Tls{*certificate, *key};
    }
    // A loopback address with no files named is served as plain HTTP.
    if (HttpListener::isLoopback(address))
        return std::nullopt;
    const QString certificateFile = WebSettings::madeCertificateFile(settingsPath());
    const QString keyFile = WebSettings::madeKeyFile(settingsPath());
    auto certificate = readFile(certificateFile);
    auto key = readFile(keyFile);
    // A pair made earlier is reused only if both files read back and the key matches. Otherwise a
    // new pair replaces it.
    if (certificate && key && ServerCertificate::keyMatches(*certificate, *key))
        return HttpListener::Tls{*certificate, *key};
    const QString host = QSysInfo::machineHostName();
    QStringList names;
    // A machine with no host name gets a certificate that names addresses only.
    if (!host.isEmpty())
        names << host << host + QStringLiteral(".local");
    QList<QHostAddress> addresses{QHostAddress(QHostAddress::LocalHost)};
    if (address != QHostAddress(QHostAddress::AnyIPv4) && address != QHostAddress(QHostAddress::AnyIPv6))
        addresses << address;
    // When make fails, it is passed the error pointer to report through.
    const auto made = ServerCertificate::make(names, addresses, Clock::now(), error);
    if (!made)
        return std::nullopt;
    // The key first: a certificate without its key would be taken for a pair next time.
    if (!writePrivate(keyFile, made->keyPem) || !writePrivate(certificateFile, made->certificatePem)) {
        *error = QStringLiteral("the certificate made for the web page cannot be stored beside the settings (%1)")
                     .arg(certificateFile);
        return std::nullopt;
    }
    qCInfo(lcService).noquote() << "a certificate for the web page was made; its SHA-256 fingerprint is"
                                << ServerCertificate::fingerprint(made->certificatePem);
    return HttpListener::Tls{made->certificatePem, made->keyPem};
}

QString WebService::fingerprint(const WebSettings& settings) const
{
    // Shows the fingerprint of the user's certificate if one is named, otherwise of the one made
    // here. It is an empty string when the file cannot be read, for example before the first HTTPS
    // start.
    const QString file = settings.certificateFile.isEmpty() ? WebSettings::madeCertificateFile(settingsPath())
                                                            : settings.certificateFile;
    const auto pem = readFile(file);
    return pem ? ServerCertificate::fingerprint(*pem) : QString();
}

void WebService::command(const QJsonObject& request, std::function<void(Reply)> reply)
{
    // Every action except password replies at once. password replies later, from setPassword.
    const QString action = request.value(ControlFields::Action).toString();
    if (action == u"on")
        reply(on(request));
    else if (action == u"off")
        reply(off());
    else if (action == u"status")
        reply(status());
    else if (action == u"password")
        setPassword(request.value(ControlFields::Password).toString(), std::move(reply));
    else
        reply(ControlCommands::refused(QStringLiteral("web needs on, off, status or password")));
}

WebService::Reply WebService::on(const QJsonObject& request)
{
    WebSettings settings = WebSettings::read(settingsPath());
    // A field missing from the request keeps the value already in the settings file. A field that
    // is present but invalid refuses the whole request before anything starts.
    if (request.contains(ControlFields::Address)) {
        const QString address = request.value(ControlFields::Address).toString().trimmed();
        if (QHostAddress(address).isNull())
            return ControlCommands::refused(
                QStringLiteral("--address must be an IP address of this machine, such as 127.0.0.1 or 192.168.1.10"));
        settings.address = address;
    }
    if (request.contains(ControlFields::Port)) {
        bool ok = false;
        // The port comes as text, so "8480" parses and "0", "70000" or "abc" are refused.
        const uint port = request.value(ControlFields::Port).toString().trimmed().toUInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return ControlCommands::refused(QStringLiteral("--port must be a whole number from 1 to 65535"));
        settings.port = quint16(port);
    }
    // The listener is started before anything is saved. If the start fails, the file still says
    // what it said before.
    if (const auto error = start(settings))
        return ControlCommands::refused(*error);
    settings.enabled = true;
    if (!settings.write(settingsPath()))
        return ControlCommands::refused(QStringLiteral("the web page is on, but the settings file cannot be written"));
    return status();
}

WebService::Reply WebService::off()
{
    m_listener->stop();
    m_url.clear();
    // The listener is stopped even if writing the file fails afterwards. The reply then says the
    // page is off but not saved.
    WebSettings settings = WebSettings::read(settingsPath());
    settings.enabled = false;
    if (!settings.write(settingsPath()))
        return ControlCommands::refused(QStringLiteral("the web page is off, but the settings file cannot be written"));
    qCInfo(lcService) << "the web page is off";
    return status();
}

WebService::Reply WebService::status() const
{
    const WebSettings settings = WebSettings::read(settingsPath());
    const QHostAddress address(settings.address);
    QString url = m_url;
    if (url.isEmpty())
        url = urlOf(!HttpListener::isLoopback(address) || !settings.certificateFile.isEmpty(), address, settings.port);
    return Reply{true,
                 {},
                 {{ControlFields::Enabled, settings.enabled},
                  {ControlFields::Listening, m_listener->isListening()},
                  {ControlFields::Url, url},
                  {ControlFields::Fingerprint, fingerprint(settings)},
                  {ControlFields::PasswordSet, !settings.passwordHash.isEmpty()}}};
}

void WebService::setPassword(const QString& password, std::function<void(Reply)> reply)
{
    // A password that breaks the rules is refused before any hashing starts.
    if (const auto refusal = PasswordHash::refusal(password)) {
        reply(ControlCommands::refused(*refusal));
        return;
    }
    // The promise is shared so that the pool task and the future keep it alive. The hash runs away
    // from the event loop's thread so that bidding timers are not held up.
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    QFuture<std::optional<QString>> future = promise->future();
    QThreadPool::globalInstance()->start([promise, password] {
        promise->start();
        promise->addResult(PasswordHash::make(password));
        promise->finish();
    });
    // With this as context, the continuation runs on this object's thread, where it may touch the
    // settings and the site.
    future.then(this, [this, reply](std::optional<QString> hash) {
        if (!hash) {
            reply(ControlCommands::refused(QStringLiteral("the password could not be hashed (out of memory?)")));
            return;
        }
        // The settings are read again after hashing, so changes made during the hash are kept.
        // Only the hash field is replaced.
        WebSettings settings = WebSettings::read(settingsPath());
        settings.passwordHash = *hash;
        if (!settings.write(settingsPath())) {
            reply(ControlCommands::refused(QStringLiteral("the settings file cannot be written")));
            return;
        }
        // Whoever signed in with the old password signs in again.
        m_site->closeSessions();
        qCInfo(lcService) << "the web page's password was changed";
        reply(status());
    });
}

} // namespace velmoro
