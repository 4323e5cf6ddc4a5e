// What the command line prints of a running Velmoro's answers. Titles, seller names and log lines come
// from the auction site; whatever control characters they hold reach the terminal as text, never as a
// command, and the JSON for scripts still reads back to exactly what the program sent.
#include "app/AnswerText.h"
#include "app/TerminalText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// Clears the screen, names the terminal window, sets a colour by the one-byte CSI and turns the rest of
// the line around.
const QString Hostile = u"光る\x1b]0;owned\x07品\x1b[2J\u009b1m\u202e逆"_qs;

// Every character a terminal could act on that the text still holds (a line end excepted).
QString controlsIn(const QString& text)
{
    QString found;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\n') || (u >= 0x7f && u <= 0x9f) || (u >= 0x202a && u <= 0x202e)
            || (u >= 0x2066 && u <= 0x2069) || u == 0x200e || u == 0x200f || u == 0x061c)
            found += u"U+%1 "_qs.arg(uint(u), 4, 16, QChar(u'0'));
    }
    return found;
}

TEST(TerminalText, ControlCharactersAreShownInsteadOfSent)
{
    const struct
    {
        QString text;
        QString shown;
    } cases[] = {
        {u"\x1b[2J"_qs, u"^[[2J"_qs},
        {u"a\tb\r\nc"_qs, u"a^Ib^M^Jc"_qs},
        {QString(QChar(u'\0')) + u"\x7f"_qs, u"^@^?"_qs},
        {u"\u009b31m"_qs, u"<U+009B>31m"_qs},
        {u"\u202eabc\u2066"_qs, u"<U+202E>abc<U+2066>"_qs},
        {u"入札 (1,500円) ~^"_qs, u"入札 (1,500円) ~^"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TerminalText::visible(c.text), c.shown) << c.shown.toStdString();
}

TEST(AnswerText, WhatASellerWroteReachesTheTerminalAsText)
{
    const QJsonObject row{{u"id"_qs, u"h100000001"_qs},
                          {u"title"_qs, Hostile},
                          {u"state"_qs, u"待機中"_qs},
                          {u"limit"_qs, 1500},
                          {u"price"_qs, 1000},
                          {u"end"_qs, u"2024/03/10 12:10:00"_qs},
                          {u"secondsLeft"_qs, 600},
                          {u"group"_qs, u""_qs},
                          // The site's own words, when a check found the bid would be refused.
                          {u"warning"_qs, Hostile}};
    const QJsonObject listed{{u"ok"_qs, true}, {u"auctions"_qs, QJsonArray{row}}};
    const QJsonObject status{{u"ok"_qs, true},
                             {u"loginId"_qs, u"alice"_qs},
                             {u"loginState"_qs, Hostile},
                             {u"signedIn"_qs, false},
                             {u"auctions"_qs, 1},
                             {u"warnings"_qs, QJsonArray{QString(u"h100000001: "_qs + Hostile)}}};
    const QString logLine = u"2024/03/10 12:00:00 h100000001 > 入札価格(1,500円)、 入札個数(1) "_qs + Hostile;
    const QJsonObject logged{{u"ok"_qs, true}, {u"lines"_qs, QJsonArray{logLine}}};
    const QJsonObject list{{u"command"_qs, u"list"_qs}}, stat{{u"command"_qs, u"status"_qs}},
        log{{u"command"_qs, u"log"_qs}}, add{{u"command"_qs, u"add"_qs}};
    const QString shownHostile = u"光る^[]0;owned^G品^[[2J<U+009B>1m<U+202E>逆"_qs;
    const struct
    {
        const char* what;
        QString output;
        QString shows;
    } cases[] = {
        {"list", AnswerText::forRequest(list, false, listed), u"h100000001  光る^[]0;owned^G品^[[2J<U+009"_qs},
        {"status", AnswerText::forRequest(stat, false, status), u"signed in:    no ("_qs + shownHostile + u")\n"_qs},
        {"status's warnings",
         AnswerText::forRequest(stat, false, status),
         u"warning:      h100000001: "_qs + shownHostile + u'\n'},
        {"add's warning", AnswerText::forRequest(add, false, row), u"\nwarning: "_qs + shownHostile + u'\n'},
        {"log", AnswerText::forRequest(log, false, logged), u"入札個数(1) "_qs + shownHostile + u'\n'},
        {"log --follow", AnswerText::followed({{u"line"_qs, logLine}}), u"入札個数(1) "_qs + shownHostile + u'\n'},
        {"a refusal",
         AnswerText::refusal(u"unknown command: "_qs + Hostile),
         u"velmoro: unknown command: "_qs + shownHostile},
        {"list --json",
         AnswerText::forRequest(list, true, listed),
         u"\\u001b]0;owned\\u0007品\\u001b[2J\\u009b1m\\u202e"_qs},
        {"status --json", AnswerText::forRequest(stat, true, status), u"\\u001b]0;owned\\u0007品"_qs},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(controlsIn(c.output), QString()) << c.what;
        EXPECT_TRUE(c.output.contains(c.shows)) << c.what << "\n" << c.output.toStdString();
    }

    // What scripts read is what the program sent, to the last character.
    QJsonParseError error;
    const QJsonDocument rows = QJsonDocument::fromJson(AnswerText::forRequest(list, true, listed).toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(rows.array(), listed.value(u"auctions"_qs).toArray());
    QJsonObject statusRead = QJsonDocument::fromJson(AnswerText::forRequest(stat, true, status).toUtf8()).object();
    EXPECT_EQ(statusRead.value(u"loginState"_qs).toString(), Hostile);
    EXPECT_FALSE(statusRead.contains(u"ok"_qs));
}

} // namespace
