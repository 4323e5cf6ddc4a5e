/*
 * Runs one command-line request against the running program and turns the outcome into an exit
 * code. run parses the words, reads any password from standard input and encodes the request as
 * one compact JSON line. It sends that line over the per-user local socket and waits for a
 * one-line JSON answer. For log --follow it then keeps printing each further line until the socket
 * closes. Refusals go to standard error through AnswerText::refusal, answers to standard output.
 */
#include "ControlClient.h"

#include "AnswerText.h"
#include "CommandLine.h"

#include "engine/control/ControlChannel.h"
#include "engine/control/ControlProtocol.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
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
    // One static stream serves all of standard output; run flushes it wherever text must appear at
    // once.
    static QTextStream stream(stdout);
    return stream;
}

int refuse(const QString& error, int code)
{
    // Writes the refusal line and returns the exit code, so callers can refuse in one statement.
    QTextStream(stderr) << AnswerText::refusal(error);
    return code;
}

// One line from standard input; from a terminal without echo when secret is set.
std::optional<QString> readLine(const QString& prompt, bool secret)
{
    // Prompting and echo control happen only when standard input is a terminal. Piped input is
    // read without a prompt, so a script can feed a password.
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    termios saved = {};
    if (terminal) {
        // Prompts go to standard error, so standard output holds only the answer.
        std::fprintf(stderr, "%s", qUtf8Printable(prompt));
        std::fflush(stderr);
        if (secret && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios quiet = saved;
            // Echo is turned off only when the current settings could be saved, so they can be put
            // back after the read.
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    // After a hidden read a newline is printed, because the user's Enter was not echoed.
    if (terminal && secret) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fprintf(stderr, "\n");
    }
    // End of input before any line gives nullopt, which callers report as a missing ID or
    // password.
    if (!read)
        return std::nullopt;
    // A trailing carriage return from CRLF input is dropped; all other whitespace is kept.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

std::optional<QJsonObject> readAnswer(QLocalSocket& socket, int ms)
{
    // Waits until a whole line is buffered; an ms of -1 waits without limit.
    while (!socket.canReadLine()) {
        // Gives up when the program has closed the socket and nothing is left to read, or when a
        // wait times out without a full line.
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0)
            return std::nullopt;
        if (!socket.waitForReadyRead(ms) && !socket.canReadLine())
            return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(socket.readLine());
    // A line that is not a JSON object counts as no answer.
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
            // The ID is asked for only on a terminal; from a pipe it must come as an argument.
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
    if (parsed.needsNewPassword) {
        // Never from an argument, as above; asked twice on a terminal, where a typing slip goes unseen.
        const auto password = readLine(QStringLiteral("New web page password: "), true);
        if (!password)
            return refuse(QStringLiteral("no password was given"), Usage);
        if (::isatty(STDIN_FILENO)) {
            const auto again = readLine(QStringLiteral("The same again: "), true);
            // End of input at the second prompt counts as a mismatch, so no password is sent.
            if (!again || *again != *password)
                return refuse(QStringLiteral("the two passwords differ; nothing was changed"), Usage);
        }
        parsed.request.insert(ControlFields::Password, *password);
    }
    const QByteArray request = QJsonDocument(parsed.request).toJson(QJsonDocument::Compact);
    // Said here rather than sent: the program would refuse it, and stop reading before it is all out.
    if (request.size() > ControlLimits::LongestRequest)
        return refuse(QStringLiteral("the request is too long"), Refused);
    const QString path = ControlChannel::socketPath();
    QLocalSocket socket;
    socket.connectToServer(path);
    // An empty socket path, or no connection within 5 seconds, means no program of this user is
    // running.
    if (path.isEmpty() || !socket.waitForConnected(5000))
        return refuse(QStringLiteral("no Velmoro of this user answers (start it, or: velmoro --headless)"), NotRunning);
    // The newline ends the request for the reading side.
    socket.write(request + '\n');
    socket.flush();
    const auto answer = readAnswer(socket, AnswerMs);
    if (!answer)
        return refuse(QStringLiteral("Velmoro did not answer"), Refused);
    // An answer whose ok is false carries the program's own error text, printed as the refusal
    // with exit code 1.
    if (!answer->value(ControlFields::Ok).toBool())
        return refuse(answer->value(ControlFields::Error).toString(), Refused);
    out() << AnswerText::forRequest(parsed.request, parsed.json, *answer);
    out().flush();
    if (parsed.request.value(ControlFields::Follow).toBool()) {
        // Until Velmoro ends or the user interrupts.
        while (const auto next = readAnswer(socket, -1)) {
            out() << AnswerText::followed(*next);
            out().flush();
        }
    }
    return Done;
}

} // namespace velmoro::ControlClient
