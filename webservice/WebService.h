#pragma once

#include "engine/control/ControlCommands.h"
#include "webservice/HttpListener.h"
#include "webservice/WebSettings.h"

#include <QJsonObject>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace velmoro {

class LogicManager;
class WebSite;
struct ProgramContext;

// The web page of a running Velmoro, windowed or headless: started when the settings say it is on, and
// turned on and off, shown and given its password by "velmoro web …" through the command line's
// socket. On a loopback address it speaks plain HTTP (a reverse proxy may stand in front); anywhere
// else HTTPS only, with the certificate the user names or one made on first use beside the settings.
class WebService : public QObject
{
    Q_OBJECT
public:
    using Reply = ControlCommands::Reply;

    WebService(LogicManager& logic, ProgramContext& program, QObject* parent = nullptr);
    ~WebService() override;

    // Starts the page when the settings file says it is on; a failure is logged.
    void startFromSettings();
    // The command line's "web" request: {"action": "on"|"off"|"status"|"password", …}. The reply may
    // come later (a password is hashed off the event loop's thread).
    void command(const QJsonObject& request, std::function<void(Reply)> reply);

    bool isListening() const { return m_listener->isListening(); }
    quint16 port() const { return m_listener->port(); }
    // Tests shorten the server's limits.
    void setLimits(const HttpListener::Limits& limits) { m_limits = limits; }

private:
    std::optional<QString> start(const WebSettings& settings);
    // The certificate and key to serve with, or nothing for plain HTTP; error set when they are needed
    // but cannot be had.
    std::optional<HttpListener::Tls>
    tls(const WebSettings& settings, const QHostAddress& address, QString* error) const;
    Reply on(const QJsonObject& request);
    Reply off();
    Reply status() const;
    void setPassword(const QString& password, std::function<void(Reply)> reply);
    QString fingerprint(const WebSettings& settings) const;
    QString settingsPath() const;

    LogicManager& m_logic;
    ProgramContext& m_program;
    HttpListener::Limits m_limits;
    WebSite* m_site;
    HttpListener* m_listener;
    QString m_url;
};

} // namespace velmoro
