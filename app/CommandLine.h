#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmoro {

// The commands that drive a running Velmoro ("velmoro add …", "velmoro list", …): which words they
// are, and the request each one sends. Values are passed on as typed; the running program checks them,
// so that the windows and the command line refuse the same things with the same words.
namespace CommandLine {

// One line per command, for the program's --help.
QString summary();

struct Parsed
{
    QJsonObject request;
    bool json = false; // print the answer as JSON (list, status)
    bool needsPassword = false; // account: the password is read from the terminal or standard input
    bool needsNewPassword = false; // web password: read the same way (twice on a terminal, to confirm)
    QString help; // set when the user asked for help: print it and stop
    QString error; // set when the words do not make a request
};

// arguments: the command word and what follows it.
Parsed parse(const QStringList& arguments);

} // namespace CommandLine
} // namespace velmoro
