/*
 * Maps the words after "velmoro" to one JSON request for the running program. One table of command
 * words, argument hints and descriptions drives both the --help summary and the lookup in parse,
 * so a command added there is known to both. parse builds a QCommandLineParser holding only that
 * command's options and checks the positional count. It copies each set option into the request
 * under its own option name, with the value left as typed. The Parsed result tells the caller
 * whether to print help, report an error, read a password or print JSON.
 */
#include "CommandLine.h"
#include "engine/control/ControlProtocol.h"

#include <QCommandLineParser>

namespace velmoro::CommandLine {

namespace {

// word is matched exactly. arguments is the usage hint shown after the word and may hold
// non-Latin-1 text, so it is read as UTF-8.
struct Command
{
    const char* word;
    const char* arguments;
    const char* description;
};

// summary() lists the commands in this order.
const Command Commands[] = {
    {"add", "ID --limit YEN [--lead S] [--quantity Q] [--method 一発|じわじわ] [--group A-E]", "register an auction"},
    {"update",
     "ID [--limit YEN] [--lead S] [--quantity Q] [--method M] [--group A-E|none]",
     "change a registered auction"},
    {"remove", "ID", "remove a registered auction"},
    {"list", "[--json]", "the registered auctions"},
    {"log", "[--follow] [--lines N]", "the bid log"},
    {"signin", "", "sign in again"},
    {"account", "[ID]", "store the Yahoo! JAPAN ID and password (read without echo), then sign in"},
    {"status", "[--json]", "signed in or not, next sign-in, next bid, sleep lock"},
    {"web",
     "on [--address IP] [--port N] | off | status [--json] | password",
     "the web page for phones: turn it on or off, where it is and its certificate, its password (read "
     "without echo)"},
    {"quit", "", "sign out and end Velmoro"},
};

// Exact, case-sensitive match. An unknown word, or the empty word when no arguments were given,
// gives nullptr.
const Command* find(const QString& word)
{
    for (const Command& command : Commands) {
        if (word == QLatin1String(command.word))
            return &command;
    }
    return nullptr;
}

// name and valueName are read as Latin-1 and description as UTF-8, since some descriptions hold
// Japanese text.
QCommandLineOption valueOption(const char* name, const char* description, const char* valueName)
{
    return QCommandLineOption(
        QString::fromLatin1(name), QString::fromUtf8(description), QString::fromLatin1(valueName));
}

} // namespace

QString summary()
{
    QString text = QStringLiteral("Commands for a running Velmoro (windowed or --headless):\n");
    // Each command takes two lines: the word with its argument hint, then its description,
    // indented further.
    for (const Command& command : Commands)
        text += QStringLiteral("  velmoro %1 %2\n      %3\n")
                    .arg(QLatin1String(command.word),
                         QString::fromUtf8(command.arguments),
                         QLatin1String(command.description));
    return text;
}

Parsed parse(const QStringList& arguments)
{
    Parsed parsed;
    // value(0) gives an empty string for an empty list, so a bare "velmoro" ends in "unknown
    // command: ".
    const QString word = arguments.value(0);
    const Command* command = find(word);
    if (!command) {
        parsed.error = QStringLiteral("unknown command: ") + word;
        return parsed;
    }
    // A fresh parser per call holds only this command's options. An option that belongs to another
    // command, such as --json after add, makes parse() fail as unknown.
    QCommandLineParser parser;
    parser.setApplicationDescription(QLatin1String(command->description));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    parser.addOption(help);
    const QCommandLineOption limit = valueOption("limit", "The most you will pay, in yen.", "yen");
    const QCommandLineOption lead
        = valueOption("lead", "Seconds before the end the bid goes in (default 15).", "seconds");
    const QCommandLineOption quantity = valueOption("quantity", "How many items (default 1).", "count");
    const QCommandLineOption method
        = valueOption("method", "一発 (ippatsu, default) or じわじわ (jiwajiwa).", "method");
    const QCommandLineOption group = valueOption("group", "Group A to E (update: none takes it out).", "letter");
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Prints JSON for scripts."));
    const QCommandLineOption follow(QStringList{QStringLiteral("f"), QStringLiteral("follow")},
                                    QStringLiteral("Keeps printing new lines until interrupted."));
    const QCommandLineOption lines = valueOption("lines", "How many of the last lines (default 50).", "count");
    const QCommandLineOption address
        = valueOption("address", "web on: the address to listen on (default 127.0.0.1; others get HTTPS).", "ip");
    const QCommandLineOption port = valueOption("port", "web on: the port (default 8480).", "number");
    // add and update share the ID argument and the five registration options.
    const bool registers = word == ControlCommandNames::Add || word == ControlCommandNames::Update;
    if (registers) {
        parser.addPositionalArgument(QStringLiteral("ID"), QStringLiteral("The auction ID."));
        parser.addOptions({limit, lead, quantity, method, group});
    } else if (word == ControlCommandNames::Remove) {
        parser.addPositionalArgument(QStringLiteral("ID"), QStringLiteral("The auction ID."));
    } else if (word == ControlCommandNames::List || word == ControlCommandNames::Status) {
        parser.addOption(json);
    } else if (word == ControlCommandNames::Log) {
        parser.addOptions({follow, lines});
    } else if (word == ControlCommandNames::Account) {
        parser.addPositionalArgument(QStringLiteral("ID"),
                                     QStringLiteral("The Yahoo! JAPAN ID (asked when left out)."));
    } else if (word == ControlCommandNames::Web) {
        parser.addPositionalArgument(QStringLiteral("ACTION"), QStringLiteral("on, off, status or password."));
        parser.addOptions({address, port, json});
    }
    QStringList words = arguments;
    // QCommandLineParser takes the first word as the program name. Replacing it with "velmoro
    // WORD" keeps the command word out of the positional arguments and puts it in the parser's own
    // messages.
    words.first() = QStringLiteral("velmoro ") + word;
    if (!parser.parse(words)) {
        parsed.error = parser.errorText();
        return parsed;
    }
    if (parser.isSet(help)) {
        // The parser's help is kept from its third line on. A usage line built from this table's
        // hint takes the place of the lines before.
        parsed.help = QStringLiteral("Usage: velmoro %1 %2\n\n%3")
                          .arg(word, QString::fromUtf8(command->arguments), parser.helpText().section(u'\n', 2));
        return parsed;
    }
    const QStringList positional = parser.positionalArguments();
    const bool web = word == ControlCommandNames::Web;
    const int allowed
        = (registers || web || word == ControlCommandNames::Remove || word == ControlCommandNames::Account) ? 1 : 0;
    if (positional.size() > allowed) {
        parsed.error = QStringLiteral("unexpected argument: ") + positional.at(allowed);
        return parsed;
    }
    // account may leave out the ID because it is asked for later; add, update and remove may not.
    if ((registers || word == ControlCommandNames::Remove) && positional.isEmpty()) {
        parsed.error = QStringLiteral("the auction ID is missing: velmoro %1 %2")
                           .arg(word, QString::fromUtf8(command->arguments));
        return parsed;
    }
    parsed.request.insert(ControlFields::Command, word);
    if (web) {
        const QString action = positional.value(0);
        // Only these four actions are accepted. An empty action, as in a bare "velmoro web", is
        // refused too.
        static const QStringList actions{
            QStringLiteral("on"), QStringLiteral("off"), QStringLiteral("status"), QStringLiteral("password")};
        if (!actions.contains(action)) {
            parsed.error = QStringLiteral("velmoro web needs on, off, status or password");
            return parsed;
        }
        if (action != u"on" && (parser.isSet(address) || parser.isSet(port))) {
            parsed.error = QStringLiteral("--address and --port go with velmoro web on");
            return parsed;
        }
        parsed.request.insert(ControlFields::Action, action);
        // The request keys are the option names themselves ("address", "port"), and the values are
        // passed on unchecked.
        for (const QCommandLineOption* option : {&address, &port}) {
            if (parser.isSet(*option))
                parsed.request.insert(option->names().first(), parser.value(*option));
        }
        parsed.json = parser.isSet(json);
        parsed.needsNewPassword = action == u"password";
        return parsed;
    }
    // The first positional is the auction ID for add, update and remove, and the Yahoo! JAPAN ID
    // for account.
    if (!positional.isEmpty())
        parsed.request.insert(ControlFields::Id, positional.first());
    if (registers) {
        // Only options the user set go in, so an update sends just the fields to change. Values
        // stay strings for the running program to check.
        for (const QCommandLineOption* option : {&limit, &lead, &quantity, &method, &group}) {
            if (parser.isSet(*option))
                parsed.request.insert(option->names().first(), parser.value(*option));
        }
    }
    if (word == ControlCommandNames::Log) {
        // log always sends follow, true or false.
        parsed.request.insert(ControlFields::Follow, parser.isSet(follow));
        if (parser.isSet(lines)) {
            bool ok = false;
            const int n = parser.value(lines).toInt(&ok);
            // Negative or non-numeric counts are refused; 0 is accepted and sent as is.
            if (!ok || n < 0) {
                parsed.error = QStringLiteral("--lines must be a whole number");
                return parsed;
            }
            parsed.request.insert(ControlFields::Lines, n);
        }
    }
    // web has already returned, so here only list and status can set json.
    parsed.json = (word == ControlCommandNames::List || word == ControlCommandNames::Status) && parser.isSet(json);
    // account always needs a password, read later by the caller; the ID may already be in the
    // request.
    parsed.needsPassword = word == ControlCommandNames::Account;
    return parsed;
}

} // namespace velmoro::CommandLine
