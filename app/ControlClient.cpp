#include "ControlClient.h"

#include "CommandLine.h"

#include "engine/ControlChannel.h"
#include "keywords/ControlProtocol.h"
#include "keywords/MainKeywords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QLocale>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace velmoro::ControlClient {

namespace {

// A sign-in may take a while on a slow site; everything else answers at once.
constexpr int AnswerMs = 120000;

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

int refuse(const QString& error, int code)
{
    QTextStream(stderr) << "velmoro: " << error << '\n';
    return code;
}

// One line from standard input; from a terminal without echo when secret is set.
std::optional<QString> readLine(const QString& prompt, bool secret)
{
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    termios saved = {};
    if (terminal) {
        std::fprintf(stderr, "%s", qUtf8Printable(prompt));
        std::fflush(stderr);
        if (secret && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios quiet = saved;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (terminal && secret) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fprintf(stderr, "\n");
    }
    if (!read)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

// Columns a text takes on a terminal: East Asian wide characters take two.
int columns(const QString& text)
{
    int width = 0;
    for (const QChar c : text)
        width += (c.unicode() >= 0x1100 && !(c.unicode() >= 0xff61 && c.unicode() <= 0xff9f)) ? 2 : 1;
    return width;
}

QString cut(const QString& text, int most)
{
    if (columns(text) <= most)
        return text;
    QString kept;
    for (const QChar c : text) {
        if (columns(kept + c) > most - 1)
            break;
        kept += c;
    }
    return kept + u'…';
}

QString pad(const QString& text, int width)
{
    return text + QString(std::max(0, width - columns(text)), u' ');
}

QString yen(const QJsonValue& value)
{
    return QLocale(QLocale::English).toString(value.toInteger());
}

QString timeLeft(const QJsonObject& row)
{
    if (!row.contains(ControlFields::SecondsLeft))
        return QStringLiteral("-");
    const qint64 s = row.value(ControlFields::SecondsLeft).toInteger();
    if (s >= 86400)
        return QStringLiteral("%1d%2h").arg(s / 86400).arg(s % 86400 / 3600);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s % 3600 / 60, 2, 10, QChar(u'0'))
        .arg(s % 60, 2, 10, QChar(u'0'));
}

void printTable(const QJsonArray& rows)
{
    const QStringList header{QStringLiteral("ID"),
                             QStringLiteral("TITLE"),
                             QStringLiteral("STATE"),
                             QStringLiteral("LIMIT"),
                             QStringLiteral("PRICE"),
                             QStringLiteral("END"),
                             QStringLiteral("LEFT"),
                             QStringLiteral("GROUP")};
    QList<QStringList> table{header};
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        table.append({row.value(ControlFields::Id).toString(),
                      cut(row.value(ControlFields::Title).toString(), 30),
                      row.value(ControlFields::State).toString(),
                      yen(row.value(ControlFields::Limit)),
                      yen(row.value(ControlFields::Price)),
                      row.value(ControlFields::End).toString(),
                      timeLeft(row),
                      row.value(ControlFields::Group).toString()});
    }
    QList<int> widths(header.size(), 0);
    for (const QStringList& line : table) {
        for (int c = 0; c < line.size(); ++c)
            widths[c] = std::max(widths[c], columns(line[c]));
    }
    for (const QStringList& line : table) {
        QString text;
        for (int c = 0; c < line.size(); ++c)
            text += c + 1 < line.size() ? pad(line[c], widths[c]) + QStringLiteral("  ") : line[c];
        out() << text.trimmed() << '\n';
    }
}

void printStatus(const QJsonObject& status)
{
    const QString id = status.value(ControlFields::LoginId).toString();
    const QString state = status.value(ControlFields::LoginState).toString();
    out() << "account:      " << (id.isEmpty() ? QStringLiteral("none (velmoro account)") : id) << '\n';
    out() << "signed in:    " << (status.value(ControlFields::SignedIn).toBool() ? "yes" : "no")
          << (state.isEmpty() ? QString() : QStringLiteral(" (") + state + u')') << '\n';
    const QString nextSignIn = status.value(ControlFields::NextSignIn).toString();
    out() << "next sign-in: " << (nextSignIn.isEmpty() ? QStringLiteral("-") : nextSignIn) << '\n';
    if (status.contains(ControlFields::SignInRetryAt))
        out() << "retry at:     " << status.value(ControlFields::SignInRetryAt).toString() << '\n';
    const QString nextBid = status.value(ControlFields::NextBidAt).toString();
    out() << "next bid:     "
          << (nextBid.isEmpty() ? QStringLiteral("none")
                                : nextBid + u' ' + status.value(ControlFields::NextBidId).toString())
          << '\n';
    const bool held = status.value(ControlFields::SleepLockHeld).toBool();
    const bool needed = status.value(ControlFields::SleepLockNeeded).toBool();
    out() << "sleep lock:   " << (held ? "held" : needed ? "wanted, not held" : "not needed") << '\n';
    out() << "auctions:     " << status.value(ControlFields::Auctions).toInt() << '\n';
}

void printRegistration(const QString& verb, const QJsonObject& row)
{
    out() << verb << ' ' << row.value(ControlFields::Id).toString() << ": limit "
          << yen(row.value(ControlFields::Limit)) << " yen, " << row.value(ControlFields::Lead).toInt()
          << " s before the end, quantity " << row.value(ControlFields::Quantity).toInt() << ", "
          << row.value(ControlFields::Method).toString();
    if (const QString group = row.value(ControlFields::Group).toString(); !group.isEmpty())
        out() << ", group " << group;
    out() << '\n';
}

std::optional<QJsonObject> readAnswer(QLocalSocket& socket, int ms)
{
    while (!socket.canReadLine()) {
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0)
            return std::nullopt;
        if (!socket.waitForReadyRead(ms) && !socket.canReadLine())
            return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(socket.readLine());
    return document.isObject() ? std::optional<QJsonObject>(document.object()) : std::nullopt;
}

} // namespace

int run(const QStringList& arguments)
{
    CommandLine::Parsed parsed = CommandLine::parse(arguments);
    if (!parsed.help.isEmpty()) {
        out() << parsed.help;
        return Done;
    }
    if (!parsed.error.isEmpty())
        return refuse(parsed.error + QStringLiteral(" (velmoro --help lists the commands)"), Usage);
    if (parsed.needsPassword) {
        if (!parsed.request.contains(ControlFields::Id)) {
            const auto id
                = ::isatty(STDIN_FILENO) ? readLine(QStringLiteral("Yahoo! JAPAN ID: "), false) : std::nullopt;
            if (!id)
                return refuse(QStringLiteral("the ID is missing: velmoro account ID"), Usage);
            parsed.request.insert(ControlFields::Id, id->trimmed());
        }
        // Never from an argument: other users can read a process's arguments.
        const auto password = readLine(QStringLiteral("Password: "), true);
        if (!password)
            return refuse(QStringLiteral("no password was given"), Usage);
        parsed.request.insert(ControlFields::Password, *password);
    }
    const QString path = ControlChannel::socketPath();
    QLocalSocket socket;
    socket.connectToServer(path);
    if (path.isEmpty() || !socket.waitForConnected(5000))
        return refuse(QStringLiteral("no Velmoro of this user answers (start it, or: velmoro --headless)"), NotRunning);
    socket.write(QJsonDocument(parsed.request).toJson(QJsonDocument::Compact) + '\n');
    socket.flush();
    const auto answer = readAnswer(socket, AnswerMs);
    if (!answer)
        return refuse(QStringLiteral("Velmoro did not answer"), Refused);
    if (!answer->value(ControlFields::Ok).toBool())
        return refuse(answer->value(ControlFields::Error).toString(), Refused);
    const QString command = parsed.request.value(ControlFields::Command).toString();
    if (command == ControlCommandNames::Add)
        printRegistration(QStringLiteral("registered"), *answer);
    else if (command == ControlCommandNames::Update)
        printRegistration(QStringLiteral("updated"), *answer);
    else if (command == ControlCommandNames::Remove)
        out() << "removed " << answer->value(ControlFields::Id).toString() << '\n';
    else if (command == ControlCommandNames::List && parsed.json)
        out() << QJsonDocument(answer->value(ControlFields::Auctions).toArray()).toJson(QJsonDocument::Indented);
    else if (command == ControlCommandNames::List)
        printTable(answer->value(ControlFields::Auctions).toArray());
    else if (command == ControlCommandNames::Status && parsed.json) {
        QJsonObject status = *answer;
        status.remove(ControlFields::Ok);
        out() << QJsonDocument(status).toJson(QJsonDocument::Indented);
    } else if (command == ControlCommandNames::Status)
        printStatus(*answer);
    else if (command == ControlCommandNames::SignIn || command == ControlCommandNames::Account) {
        const QString id = answer->value(ControlFields::LoginId).toString();
        if (answer->value(ControlFields::LoginState).toString() == LoginStates::SignedIn)
            out() << "signed in as " << id << '\n';
        else
            out() << "account " << id << " stored; a sign-in is running\n";
    } else if (command == ControlCommandNames::Log) {
        for (const QJsonValue& line : answer->value(ControlFields::Lines).toArray())
            out() << line.toString() << '\n';
        out().flush();
        if (parsed.request.value(ControlFields::Follow).toBool()) {
            // Until Velmoro ends or the user interrupts.
            while (const auto next = readAnswer(socket, -1)) {
                out() << next->value(ControlFields::Line).toString() << '\n';
                out().flush();
            }
        }
    }
    out().flush();
    return Done;
}

} // namespace velmoro::ControlClient
