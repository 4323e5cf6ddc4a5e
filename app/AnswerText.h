#pragma once

#include <QJsonObject>
#include <QString>

namespace velmoro {

// How a running Velmoro's answers read on a terminal: a table of the auctions, a few lines of status,
// the log, or JSON for scripts. Every text of an answer is shown through TerminalText, so what a seller
// wrote into a title reaches the screen as text and never as a command.
namespace AnswerText {

// request: what was asked; answer: the program's answer to it ("ok" true); json: JSON instead of the
// table (list, status).
QString forRequest(const QJsonObject& request, bool json, const QJsonObject& answer);
// One message a "log --follow" receives after the answer.
QString followed(const QJsonObject& message);
// A refusal or failure, for standard error.
QString refusal(const QString& error);

} // namespace AnswerText
} // namespace velmoro
