/*
 * Turns a running program's JSON answers into text for a terminal. forRequest picks a renderer
 * from the request's command word and the json flag: a column table for list, labelled lines for
 * status and web, one line for add, update, remove, signin and account, raw lines for log, or
 * indented JSON. Any other command yields an empty string. Every string field goes through
 * TerminalText::visible by way of text(). The width helpers columns, cut and pad work together so
 * table columns line up where wide characters take two cells.
 */
#include "AnswerText.h"

#include "TerminalText.h"

#include "engine/control/ControlProtocol.h"
#include "keywords/MainKeywords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <algorithm>

namespace velmoro::AnswerText {

namespace {

// A text of the answer as the terminal is to show it.
QString text(const QJsonObject& object, const QString& key)
{
    // A missing or non-string field reads as an empty string, because QJsonValue::toString returns
    // an empty string for those.
    return TerminalText::visible(object.value(key).toString());
}

// Columns a text takes on a terminal: East Asian wide characters take two.
int columns(const QString& text)
{
    int width = 0;
    // Counts per UTF-16 unit: every unit at or above U+1100 counts two, except U+FF61 through
    // U+FF9F, which count one. So "abc" takes 3 columns and a three-kanji title takes 6.
    for (const QChar c : text)
        width += (c.unicode() >= 0x1100 && !(c.unicode() >= 0xff61 && c.unicode() <= 0xff9f)) ? 2 : 1;
    return width;
}

QString cut(const QString& text, int most)
{
    // A text that already fits is returned untouched, with no ellipsis.
    if (columns(text) <= most)
        return text;
    QString kept;
    for (const QChar c : text) {
        // Stops one column short so the one-column ellipsis still fits. With most 30 and a
        // 40-letter ASCII title, 29 letters are kept and the result takes 30 columns. With only
        // wide characters, 14 are kept (28 columns), because a 15th would make 30 > 29, so the
        // result takes 29 columns.
        if (columns(kept + c) > most - 1)
            break;
        kept += c;
    }
    return kept + u'…';
}

QString pad(const QString& text, int width)
{
    // Text that is already as wide or wider gets no spaces, because max clamps a negative count to
    // zero.
    return text + QString(std::max(0, width - columns(text)), u' ');
}

QString yen(const QJsonValue& value)
{
    // Groups thousands the English way whatever the user's locale, so 1234567 reads "1,234,567".
    // An absent or non-number value gives 0.
    return QLocale(QLocale::English).toString(value.toInteger());
}

QString timeLeft(const QJsonObject& row)
{
    // A row without a seconds-left field shows a dash rather than 0:00:00.
    if (!row.contains(ControlFields::SecondsLeft))
        return QStringLiteral("-");
    const qint64 s = row.value(ControlFields::SecondsLeft).toInteger();
    // A day or more drops minutes and seconds: 90061 s gives "1d1h". Under a day, hours are
    // unpadded and minutes and seconds take two digits: 3725 s gives "1:02:05".
    if (s >= 86400)
        return QStringLiteral("%1d%2h").arg(s / 86400).arg(s % 86400 / 3600);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s % 3600 / 60, 2, 10, QChar(u'0'))
        .arg(s % 60, 2, 10, QChar(u'0'));
}

QString table(const QJsonArray& rows)
{
    const QStringList header{QStringLiteral("ID"),
                             QStringLiteral("TITLE"),
                             QStringLiteral("STATE"),
                             QStringLiteral("CHECK"),
                             QStringLiteral("LIMIT"),
                             QStringLiteral("PRICE"),
                             QStringLiteral("END"),
                             QStringLiteral("LEFT"),
                             QStringLiteral("GROUP")};
    // The header row goes into cells first, so the width pass below makes every column at least as
    // wide as its heading.
    QList<QStringList> cells{header};
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        // Titles are cut to 30 columns and checks to 24. The other cells keep their full width, so
        // one long ID or group widens its whole column.
        cells.append({text(row, ControlFields::Id),
                      cut(text(row, ControlFields::Title), 30),
                      text(row, ControlFields::State),
                      cut(text(row, ControlFields::Check), 24),
                      yen(row.value(ControlFields::Limit)),
                      yen(row.value(ControlFields::Price)),
                      text(row, ControlFields::End),
                      timeLeft(row),
                      text(row, ControlFields::Group)});
    }
    // widths holds, per column, the widest cell in terminal columns over the header and all rows.
    QList<int> widths(header.size(), 0);
    for (const QStringList& line : cells) {
        for (int c = 0; c < line.size(); ++c)
            widths[c] = std::max(widths[c], columns(line[c]));
    }
    QString shown;
    for (const QStringList& line : cells) {
        QString joined;
        // Every column but the last is padded to its width and followed by two spaces. The last is
        // left unpadded because nothing follows it.
        for (int c = 0; c < line.size(); ++c)
            joined += c + 1 < line.size() ? pad(line[c], widths[c]) + QStringLiteral("  ") : line[c];
        // trimmed drops the trailing spaces left when the last cells are empty. Every line, the
        // header included, ends with a newline.
        shown += joined.trimmed() + u'\n';
    }
    return shown;
}

QString status(const QJsonObject& status)
{
    // An empty login ID shows where to store one instead of a blank.
    const QString id = text(status, ControlFields::LoginId);
    const QString state = text(status, ControlFields::LoginState);
    QString shown
        = QStringLiteral("account:      ") + (id.isEmpty() ? QStringLiteral("none (velmoro account)") : id) + u'\n';
    // A non-empty login state follows yes or no in parentheses.
    shown += QStringLiteral("signed in:    ")
        + (status.value(ControlFields::SignedIn).toBool() ? QStringLiteral("yes") : QStringLiteral("no"))
        + (state.isEmpty() ? QString() : QStringLiteral(" (") + state + u')') + u'\n';
    const QString nextSignIn = text(status, ControlFields::NextSignIn);
    shown += QStringLiteral("next sign-in: ") + (nextSignIn.isEmpty() ? QStringLiteral("-") : nextSignIn) + u'\n';
    // The retry line appears only when the answer carries that field. The other lines always
    // appear, with "-" or "none" standing in for empty values.
    if (status.contains(ControlFields::SignInRetryAt))
        shown += QStringLiteral("retry at:     ") + text(status, ControlFields::SignInRetryAt) + u'\n';
    const QString nextBid = text(status, ControlFields::NextBidAt);
    // A next bid time, when given, is followed by the ID of the auction it belongs to.
    shown += QStringLiteral("next bid:     ")
        + (nextBid.isEmpty() ? QStringLiteral("none") : nextBid + u' ' + text(status, ControlFields::NextBidId))
        + u'\n';
    const bool held = status.value(ControlFields::SleepLockHeld).toBool();
    const bool needed = status.value(ControlFields::SleepLockNeeded).toBool();
    // Held wins over needed: held prints "held" whatever needed says. Only held false with needed
    // true prints "wanted, not held".
    shown += QStringLiteral("sleep lock:   ")
        + (held         ? QStringLiteral("held")
               : needed ? QStringLiteral("wanted, not held")
                        : QStringLiteral("not needed"))
        + u'\n';
    shown += QStringLiteral("auctions:     ") + QString::number(status.value(ControlFields::Auctions).toInt()) + u'\n';
    // Each site change and each warning gets its own line; a missing array prints nothing.
    for (const QJsonValue& change : status.value(ControlFields::SiteChanges).toArray())
        shown += QStringLiteral("site changed: ") + TerminalText::visible(change.toString()) + u'\n';
    for (const QJsonValue& warning : status.value(ControlFields::Warnings).toArray())
        shown += QStringLiteral("warning:      ") + TerminalText::visible(warning.toString()) + u'\n';
    return shown;
}

QString registration(const QString& verb, const QJsonObject& row)
{
    // A missing limit, lead or quantity prints as 0. The group part is added only when it is not
    // empty.
    QString shown = verb + u' ' + text(row, ControlFields::Id) + QStringLiteral(": limit ")
        + yen(row.value(ControlFields::Limit)) + QStringLiteral(" yen, ")
        + QString::number(row.value(ControlFields::Lead).toInt()) + QStringLiteral(" s before the end, quantity ")
        + QString::number(row.value(ControlFields::Quantity).toInt()) + QStringLiteral(", ")
        + text(row, ControlFields::Method);
    if (const QString group = text(row, ControlFields::Group); !group.isEmpty())
        shown += QStringLiteral(", group ") + group;
    shown += u'\n';
    // A registration the site would not let bid is said at once, on a line of its own.
    if (row.contains(ControlFields::Warning))
        shown += QStringLiteral("warning: ") + text(row, ControlFields::Warning) + u'\n';
    return shown;
}

QString signedIn(const QJsonObject& answer)
{
    const QString id = text(answer, ControlFields::LoginId);
    // The raw login state is compared with the signed-in constant. Any other state means the
    // account was stored and a sign-in is still running.
    if (answer.value(ControlFields::LoginState).toString() == LoginStates::SignedIn)
        return QStringLiteral("signed in as ") + id + u'\n';
    return QStringLiteral("account ") + id + QStringLiteral(" stored; a sign-in is running\n");
}

QString web(const QJsonObject& answer)
{
    const bool enabled = answer.value(ControlFields::Enabled).toBool();
    const bool listening = answer.value(ControlFields::Listening).toBool();
    // Listening wins over enabled: the page reads "on" whenever it listens, and "off" only when
    // neither flag is true.
    QString shown = QStringLiteral("web page:     ")
        + (listening     ? QStringLiteral("on")
               : enabled ? QStringLiteral("on in the settings, not listening (the log says why)")
                         : QStringLiteral("off"))
        + u'\n';
    shown += QStringLiteral("address:      ") + text(answer, ControlFields::Url) + u'\n';
    const QString fingerprint = text(answer, ControlFields::Fingerprint);
    shown += QStringLiteral("certificate:  ")
        + (fingerprint.isEmpty() ? QStringLiteral("none (plain HTTP on loopback)")
                                 : QStringLiteral("SHA-256 ") + fingerprint)
        + u'\n';
    shown += QStringLiteral("password:     ")
        + (answer.value(ControlFields::PasswordSet).toBool() ? QStringLiteral("set")
                                                             : QStringLiteral("not set (velmoro web password)"))
        + u'\n';
    return shown;
}

} // namespace

QString forRequest(const QJsonObject& request, bool json, const QJsonObject& answer)
{
    // Where one command has both a JSON and a text form (list, status, web), the json test comes
    // first.
    const QString command = request.value(ControlFields::Command).toString();
    if (command == ControlCommandNames::Add)
        return registration(QStringLiteral("registered"), answer);
    if (command == ControlCommandNames::Update)
        return registration(QStringLiteral("updated"), answer);
    if (command == ControlCommandNames::Remove)
        return QStringLiteral("removed ") + text(answer, ControlFields::Id) + u'\n';
    // List JSON carries only the auctions array, not the rest of the answer.
    if (command == ControlCommandNames::List && json)
        return TerminalText::json(QJsonDocument(answer.value(ControlFields::Auctions).toArray()));
    if (command == ControlCommandNames::List)
        return table(answer.value(ControlFields::Auctions).toArray());
    if (command == ControlCommandNames::Status && json) {
        QJsonObject status = answer;
        // Status and web JSON are the whole answer minus the ok flag, which the client has already
        // checked.
        status.remove(ControlFields::Ok);
        return TerminalText::json(QJsonDocument(status));
    }
    if (command == ControlCommandNames::Status)
        return status(answer);
    if (command == ControlCommandNames::Web && json) {
        QJsonObject state = answer;
        state.remove(ControlFields::Ok);
        return TerminalText::json(QJsonDocument(state));
    }
    if (command == ControlCommandNames::Web)
        return web(answer);
    // The signin and account answers share one wording.
    if (command == ControlCommandNames::SignIn || command == ControlCommandNames::Account)
        return signedIn(answer);
    if (command == ControlCommandNames::Log) {
        QString shown;
        for (const QJsonValue& line : answer.value(ControlFields::Lines).toArray())
            shown += TerminalText::visible(line.toString()) + u'\n';
        return shown;
    }
    // Any other command, quit among them, prints nothing.
    return QString();
}

QString followed(const QJsonObject& message)
{
    // A followed message without a line field prints an empty line.
    return text(message, ControlFields::Line) + u'\n';
}

QString refusal(const QString& error)
{
    // Every refusal is one line prefixed "velmoro: ", with its text passed through TerminalText
    // like an answer's.
    return QStringLiteral("velmoro: ") + TerminalText::visible(error) + u'\n';
}

} // namespace velmoro::AnswerText
