#include "ControlClient.h"

#include "CommandLine.h"

#include "engine/ControlChannel.h"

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
    if (!row.contains(u"secondsLeft"))
        return QStringLiteral("-");
    const qint64 s = row.value(u"secondsLeft").toInteger();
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
        table.append({row.value(u"id").toString(),
                      cut(row.value(u"title").toString(), 30),
                      row.value(u"state").toString(),
                      yen(row.value(u"limit")),
                      yen(row.value(u"price")),
                      row.value(u"end").toString(),
                      timeLeft(row),
                      row.value(u"group").toString()});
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
    const QString id = status.value(u"loginId").toString();
    const QString state = status.value(u"loginState").toString();
    out() << "account:      " << (id.isEmpty() ? QStringLiteral("none (velmoro account)") : id) << '\n';
    out() << "signed in:    " << (status.value(u"signedIn").toBool() ? "yes" : "no")
          << (state.isEmpty() ? QString() : QStringLiteral(" (") + state + u')') << '\n';
    const QString nextSignIn = status.value(u"nextSignIn").toString();
    out() << "next sign-in: " << (nextSignIn.isEmpty() ? QStringLiteral("-") : nextSignIn) << '\n';
    if (status.contains(u"signInRetryAt"))
        out() << "retry at:     " << status.value(u"signInRetryAt").toString() << '\n';
    const QString nextBid = status.value(u"nextBidAt").toString();
    out() << "next bid:     "
          << (nextBid.isEmpty() ? QStringLiteral("none") : nextBid + u' ' + status.value(u"nextBidId").toString())
          << '\n';
    const bool held = status.value(u"sleepLockHeld").toBool();
    const bool needed = status.value(u"sleepLockNeeded").toBool();
    out() << "sleep lock:   " << (held ? "held" : needed ? "wanted, not held" : "not needed") << '\n';
    out() << "auctions:     " << status.value(u"auctions").toInt() << '\n';
}

void printRegistration(const QString& verb, const QJsonObject& row)
{
    out() << verb << ' ' << row.value(u"id").toString() << ": limit " << yen(row.value(u"limit")) << " yen, "
          << row.value(u"lead").toInt() << " s before the end, quantity " << row.value(u"quantity").toInt() << ", "
          << row.value(u"method").toString();
    if (const QString group = row.value(u"group").toString(); !group.isEmpty())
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

int Run(const QStringList& arguments)
{
    CommandLine::Parsed parsed = CommandLine::Parse(arguments);
    if (!parsed.help.isEmpty()) {
        out() << parsed.help;
        return Done;
    }
    if (!parsed.error.isEmpty())
        return refuse(parsed.error + QStringLiteral(" (velmoro --help lists the commands)"), Usage);
    if (parsed.needsPassword) {
        if (!parsed.request.contains(u"id")) {
            const auto id
                = ::isatty(STDIN_FILENO) ? readLine(QStringLiteral("Yahoo! JAPAN ID: "), false) : std::nullopt;
            if (!id)
                return refuse(QStringLiteral("the ID is missing: velmoro account ID"), Usage);
            parsed.request.insert(QStringLiteral("id"), id->trimmed());
        }
        // Never from an argument: other users can read a process's arguments.
        const auto password = readLine(QStringLiteral("Password: "), true);
        if (!password)
            return refuse(QStringLiteral("no password was given"), Usage);
        parsed.request.insert(QStringLiteral("password"), *password);
    }
    const QString path = ControlChannel::SocketPath();
    QLocalSocket socket;
    socket.connectToServer(path);
    if (path.isEmpty() || !socket.waitForConnected(5000))
        return refuse(QStringLiteral("no Velmoro of this user answers (start it, or: velmoro --headless)"), NotRunning);
    socket.write(QJsonDocument(parsed.request).toJson(QJsonDocument::Compact) + '\n');
    socket.flush();
    const auto answer = readAnswer(socket, AnswerMs);
    if (!answer)
        return refuse(QStringLiteral("Velmoro did not answer"), Refused);
    if (!answer->value(u"ok").toBool())
        return refuse(answer->value(u"error").toString(), Refused);
    const QString command = parsed.request.value(u"command").toString();
    if (command == u"add")
        printRegistration(QStringLiteral("registered"), *answer);
    else if (command == u"update")
        printRegistration(QStringLiteral("updated"), *answer);
    else if (command == u"remove")
        out() << "removed " << answer->value(u"id").toString() << '\n';
    else if (command == u"list" && parsed.json)
        out() << QJsonDocument(answer->value(u"auctions").toArray()).toJson(QJsonDocument::Indented);
    else if (command == u"list")
        printTable(answer->value(u"auctions").toArray());
    else if (command == u"status" && parsed.json) {
        QJsonObject status = *answer;
        status.remove(QStringLiteral("ok"));
        out() << QJsonDocument(status).toJson(QJsonDocument::Indented);
    } else if (command == u"status")
        printStatus(*answer);
    else if (command == u"signin" || command == u"account") {
        const QString id = answer->value(u"loginId").toString();
        if (answer->value(u"loginState").toString() == u"成功")
            out() << "signed in as " << id << '\n';
        else
            out() << "account " << id << " stored; a sign-in is running\n";
    } else if (command == u"log") {
        for (const QJsonValue& line : answer->value(u"lines").toArray())
            out() << line.toString() << '\n';
        out().flush();
        if (parsed.request.value(u"follow").toBool()) {
            // Until Velmoro ends or the user interrupts.
            while (const auto next = readAnswer(socket, -1)) {
                out() << next->value(u"line").toString() << '\n';
                out().flush();
            }
        }
    }
    out().flush();
    return Done;
}

} // namespace velmoro::ControlClient
