#pragma once

#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

namespace velmoro {

class LogicManagerBridge;
class LogicManager;
class MainArea;
struct ProgramContext;

// What the command line asks of a running Velmoro: register, change and remove auctions, list them,
// the account and the sign-in, the program's state. Each request is checked whole before anything
// changes, with the windows' rules and words, so a refused request leaves nothing half done; what it
// changes reaches the windows at once, as a change made in them does.
class ControlCommands
{
public:
    struct Reply
    {
        bool ok = true;
        QString error; // one line
        QJsonObject data;
    };

    ControlCommands(LogicManager& logic, ProgramContext& program);

    // request: {"command": "add" | "update" | "remove" | "list" | "status" | "signin" | "account", ...}.
    // Option values arrive as the user typed them; this is where they are read and checked.
    // A sign-in is awaited to its end; everything else answers at once. The object lives until then.
    QCoro::Task<Reply> run(QJsonObject request);

    static Reply refused(const QString& error);

private:
    // A registration just stored, with what one read of its page says of a bid on it.
    QCoro::Task<Reply> lookedAt(Reply stored);
    Reply add(const QJsonObject& request);
    Reply update(const QJsonObject& request);
    Reply remove(const QJsonObject& request);
    Reply list();
    Reply status();
    QCoro::Task<Reply> signIn();
    QCoro::Task<Reply> account(QJsonObject request);

    LogicManagerBridge bridge(const QString& area) const;

    LogicManager& m_logic;
    ProgramContext& m_program;
};

} // namespace velmoro
