#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace velmoro {

// The web page's HTML, made on the server so that it works without JavaScript: the auction list with the
// form that adds one, the form that changes one, the log and the sign-in. Japanese, one column that fits
// a 390-pixel phone, large tap targets. Every text from outside passes HtmlText::escape.
namespace WebPages {

// What a registration form held, as typed: shown again with the refusal, so nothing entered is lost.
struct Entered
{
    QString id, limit, lead, quantity, method, group;
};

// The status strip and the sign-out button every signed-in page carries.
struct Frame
{
    QJsonObject status; // the answer of "status"
    QString csrf;
    QString notice; // done: "登録しました…"
    QString error; // refused: the rule's words
};

QString signIn(const QString& error);
// auctions: the rows of the "list" answer.
QString list(const Frame& frame, const QJsonArray& auctions, const Entered& entered);
QString edit(const Frame& frame, const QJsonObject& row, const Entered& entered);
QString log(const Frame& frame, const QStringList& lines);

// "1日 2時間 3分 4秒" and shorter forms.
QString timeLeft(qint64 seconds);

// The style sheet and the script that counts the time left down; served as files of their own so that
// the page's content policy allows nothing inline.
QByteArray styleSheet();
QByteArray countdownScript();

} // namespace WebPages
} // namespace velmoro
