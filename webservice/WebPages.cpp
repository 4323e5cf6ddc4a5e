/*
 * Renders the web page as HTML strings: the sign-in form, the auction list with its add form, the
 * edit and remove page, and the log, plus the fixed style sheet and countdown script that head
 * links as /style.css and /countdown.js. Each value taken from the status or auction JSON, or from
 * what the user entered, goes through e before entering markup. Every page but sign-in starts with
 * top, which writes the header with a sign-out form, the status strip and any notice or error.
 * Each posting form after sign-in carries the hidden csrf field. timeLeft and the script's text
 * function follow the same rules, so the countdown continues what the server wrote.
 */
#include "WebPages.h"

#include "webservice/HtmlText.h"

#include "engine/control/ControlProtocol.h"
#include "keywords/MainKeywords.h"

#include <QLocale>
#include <QUrl>

namespace velmoro::WebPages {

namespace {

// Short name for HtmlText::escape, used at each place text enters the markup.
QString e(const QString& text)
{
    return HtmlText::escape(text);
}

// Escaped string value of key; a missing or non-string value gives an empty string.
QString field(const QJsonObject& object, const QString& key)
{
    return e(object.value(key).toString());
}

QString yen(const QJsonValue& value)
{
    // The English locale adds thousands separators: 12345 becomes "12,345円"; a missing value shows
    // as 0円.
    return QLocale(QLocale::English).toString(value.toInteger()) + QStringLiteral("円");
}

QString head(const QString& title)
{
    // Opens the document up to <body>; the countdown script is deferred, so it runs after the
    // spans it updates have been parsed.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                          "<title>%1 - Velmoro</title><link rel=\"stylesheet\" href=\"/style.css\">"
                          "<script src=\"/countdown.js\" defer></script></head>\n<body>")
        .arg(e(title));
}

QString csrfField(const QString& csrf)
{
    return QStringLiteral("<input type=\"hidden\" name=\"csrf\" value=\"%1\">").arg(e(csrf));
}

QString statusStrip(const QJsonObject& status)
{
    // The login text grows from its parts: signed in with id "abc" gives "ログイン中 (abc)", and the
    // login state is added only while signed out.
    const bool signedIn = status.value(ControlFields::SignedIn).toBool();
    const QString id = field(status, ControlFields::LoginId);
    QString login = signedIn ? QStringLiteral("ログイン中") : QStringLiteral("未ログイン");
    if (!id.isEmpty())
        login += QStringLiteral(" (%1)").arg(id);
    const QString state = field(status, ControlFields::LoginState);
    if (!signedIn && !state.isEmpty())
        login += QStringLiteral(" ・ %1").arg(state);
    const QString nextAt = field(status, ControlFields::NextBidAt);
    const QString next = nextAt.isEmpty()
        ? QStringLiteral("なし")
        : QStringLiteral("%1 (%2)").arg(nextAt, field(status, ControlFields::NextBidId));
    // Bids that would fail and changes of the site's pages, each on a line of its own.
    QString warnings;
    // Site changes come before bid warnings, each escaped and given a line of its own.
    for (const QString& key : {ControlFields::SiteChanges, ControlFields::Warnings}) {
        for (const QJsonValue& warning : status.value(key).toArray())
            warnings += QStringLiteral("<p class=\"warning\" role=\"alert\">警告: %1</p>").arg(e(warning.toString()));
    }
    // The class is "ok" only when signed in with no warnings, otherwise "warn", which the style
    // sheet colours; the first arg fills %1 to %3 together, then the count fills %4 and the
    // warnings %5.
    return QStringLiteral("<section id=\"status\" class=\"status %1\"><p>Yahoo! JAPAN: %2</p>"
                          "<p>次の入札: %3</p><p>登録: %4件</p>%5</section>\n")
        .arg(signedIn && warnings.isEmpty() ? QStringLiteral("ok") : QStringLiteral("warn"), login, next)
        .arg(status.value(ControlFields::Auctions).toInt())
        .arg(warnings);
}

QString top(const QString& title, const Frame& frame)
{
    // Shared opening of the signed-in pages; the sign-out button is a POST form carrying the csrf
    // token, not a link.
    QString page = head(title);
    page += QStringLiteral("<header><h1>Velmoro</h1><nav><a href=\"/\">一覧</a><a href=\"/log\">ログ</a>"
                           "<form method=\"post\" action=\"/signout\">%1<button type=\"submit\" "
                           "class=\"quiet\">ログアウト</button></form></nav></header>\n")
                .arg(csrfField(frame.csrf));
    page += statusStrip(frame.status);
    if (!frame.notice.isEmpty())
        page += QStringLiteral("<p class=\"notice\" role=\"status\">%1</p>\n").arg(e(frame.notice));
    if (!frame.error.isEmpty())
        page += QStringLiteral("<p class=\"error\" role=\"alert\">%1</p>\n").arg(e(frame.error));
    return page;
}

QString option(const QString& value, const QString& label, const QString& chosen)
{
    // Marks the option selected when its value equals chosen; value and label are escaped.
    return QStringLiteral("<option value=\"%1\"%2>%3</option>")
        .arg(e(value), value == chosen ? QStringLiteral(" selected") : QString(), e(label));
}

QString input(const QString& name, const QString& label, const QString& value, const QString& attributes)
{
    // Label and value are escaped, but name and attributes are inserted as they are, so callers
    // pass fixed literals only.
    return QStringLiteral("<label>%1<input name=\"%2\" value=\"%3\" %4></label>\n")
        .arg(e(label), name, e(value), attributes);
}

// The fields add and change share.
QString registrationFields(const Entered& entered, bool mayLeaveGroup)
{
    QString fields;
    fields += input(QStringLiteral("limit"),
                    QStringLiteral("入札上限 (円)"),
                    entered.limit,
                    QStringLiteral("inputmode=\"numeric\" autocomplete=\"off\" required"));
    fields += input(QStringLiteral("lead"),
                    QStringLiteral("設定時間 (終了の何秒前)"),
                    entered.lead,
                    QStringLiteral("inputmode=\"numeric\" autocomplete=\"off\" placeholder=\"既定\""));
    // When no method was entered, OneShot is the selected option.
    fields += QStringLiteral("<label>入札方法<select name=\"method\">%1%2</select></label>\n")
                  .arg(option(BidMethods::OneShot,
                              BidMethods::OneShot,
                              entered.method.isEmpty() ? BidMethods::OneShot : entered.method),
                       option(BidMethods::Stepwise, BidMethods::Stepwise, entered.method));
    fields += input(QStringLiteral("quantity"),
                    QStringLiteral("個数"),
                    entered.quantity,
                    QStringLiteral("inputmode=\"numeric\" autocomplete=\"off\" placeholder=\"1\""));
    // The "なし" option sends NoGroup on the change form, so a registration can be taken out of its
    // group, and an empty value on the add form; with nothing entered, it is selected only on the
    // add form.
    QString groups = option(mayLeaveGroup ? ControlFields::NoGroup : QString(), QStringLiteral("なし"), entered.group);
    // Groups are the fixed letters A to E.
    for (const QString& letter : QStringList{
             QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")})
        groups += option(letter, letter, entered.group);
    fields += QStringLiteral("<label>グループ<select name=\"group\">%1</select></label>\n").arg(groups);
    return fields;
}

QString row(const QJsonObject& auction)
{
    // Placeholders are used for missing fields: "(取得待ち)" for a title, "-" for time left and group,
    // and "登録済み" for state.
    const QString id = field(auction, ControlFields::Id);
    QString title = field(auction, ControlFields::Title);
    if (title.isEmpty())
        title = QStringLiteral("(取得待ち)");
    QString left = QStringLiteral("-");
    if (auction.contains(ControlFields::SecondsLeft)) {
        const qint64 seconds = auction.value(ControlFields::SecondsLeft).toInteger();
        // data-left holds the seconds at page load, and the countdown script rewrites the span's
        // text from it each second.
        left = QStringLiteral("<span class=\"left\" data-left=\"%1\">%2</span>").arg(seconds).arg(timeLeft(seconds));
    }
    QString group = field(auction, ControlFields::Group);
    if (group.isEmpty())
        group = QStringLiteral("-");
    QString state = field(auction, ControlFields::State);
    if (state.isEmpty())
        state = QStringLiteral("登録済み");
    QString text = QStringLiteral("<li class=\"auction\"><div class=\"id\">%1</div><div class=\"title\">%2</div><dl>"
                                  "<dt>現在価格</dt><dd>%3</dd><dt>入札上限</dt><dd>%4</dd>"
                                  "<dt>終了</dt><dd>%5</dd><dt>残り</dt><dd>%6</dd>"
                                  "<dt>状態</dt><dd class=\"state\">%7</dd><dt>グループ</dt><dd>%8</dd>")
                       .arg(id,
                            title,
                            yen(auction.value(ControlFields::Price)),
                            yen(auction.value(ControlFields::Limit)),
                            field(auction, ControlFields::End),
                            left,
                            state,
                            group);
    text += QStringLiteral("<dt>方法</dt><dd>%1 ・ %2秒前 ・ %3個</dd>")
                .arg(field(auction, ControlFields::Method))
                .arg(auction.value(ControlFields::Lead).toInteger())
                .arg(auction.value(ControlFields::Quantity).toInteger());
    // What the check of the bid path found, and the warning with what to do when a bid would fail.
    if (const QString check = field(auction, ControlFields::Check); !check.isEmpty())
        text += QStringLiteral("<dt>入札確認</dt><dd class=\"check\">%1</dd>").arg(check);
    if (auction.contains(ControlFields::Warning))
        text += QStringLiteral("<dt>警告</dt><dd class=\"warning\" role=\"alert\">%1</dd>")
                    .arg(field(auction, ControlFields::Warning));
    // The id is percent-encoded for the query and then escaped for the attribute, so "a b" becomes
    // "a%20b".
    const QString link = e(QString::fromLatin1(QUrl::toPercentEncoding(auction.value(ControlFields::Id).toString())));
    text += QStringLiteral("</dl><a class=\"button\" href=\"/edit?id=%1\">変更・削除</a></li>\n").arg(link);
    return text;
}

} // namespace

QString timeLeft(qint64 seconds)
{
    if (seconds <= 0)
        return QStringLiteral("0秒");
    // Only the two largest units are shown: 90061 s gives days 1 and hours 25 % 24 = 1, so "1日
    // 1時間"; 3725 s gives "1時間 2分".
    const qint64 days = seconds / 86400, hours = seconds / 3600 % 24, minutes = seconds / 60 % 60, rest = seconds % 60;
    if (days > 0)
        return QStringLiteral("%1日 %2時間").arg(days).arg(hours);
    if (hours > 0)
        return QStringLiteral("%1時間 %2分").arg(hours).arg(minutes);
    if (minutes > 0)
        return QStringLiteral("%1分 %2秒").arg(minutes).arg(rest);
    return QStringLiteral("%1秒").arg(rest);
}

QString signIn(const QString& error)
{
    QString page = head(QStringLiteral("ログイン"));
    // The sign-in page has no top, status or csrf field, since nothing is signed in yet.
    page += QStringLiteral("<header><h1>Velmoro</h1></header>\n<main><form method=\"post\" action=\"/signin\" "
                           "class=\"card\"><h2>ログイン</h2>");
    if (!error.isEmpty())
        page += QStringLiteral("<p class=\"error\" role=\"alert\">%1</p>").arg(e(error));
    page += QStringLiteral("<label>パスワード<input type=\"password\" name=\"password\" "
                           "autocomplete=\"current-password\" required autofocus></label>"
                           "<button type=\"submit\">ログイン</button></form></main></body></html>\n");
    return page;
}

QString list(const Frame& frame, const QJsonArray& auctions, const Entered& entered)
{
    QString page = top(QStringLiteral("一覧"), frame);
    page += QStringLiteral("<main><form method=\"post\" action=\"/add\" class=\"card\" id=\"add\"><h2>追加</h2>%1")
                .arg(csrfField(frame.csrf));
    page += input(QStringLiteral("id"),
                  QStringLiteral("オークションID または 商品ページのアドレス"),
                  entered.id,
                  QStringLiteral("inputmode=\"url\" autocomplete=\"off\" autocapitalize=\"off\" required"));
    // The add form may not leave a group, so its "なし" option posts an empty group.
    page += registrationFields(entered, false);
    page += QStringLiteral("<button type=\"submit\">登録</button></form>\n");
    page += QStringLiteral("<h2>オークション (%1件)</h2>\n<ul id=\"auctions\" class=\"auctions\">\n")
                .arg(auctions.size());
    // Each auction becomes a row; an empty array gets one placeholder item instead.
    for (const QJsonValue& auction : auctions)
        page += row(auction.toObject());
    if (auctions.isEmpty())
        page += QStringLiteral("<li class=\"empty\">登録されたオークションはありません。</li>\n");
    page += QStringLiteral("</ul></main></body></html>\n");
    return page;
}

QString edit(const Frame& frame, const QJsonObject& auction, const Entered& entered)
{
    // The id comes already escaped from field and fills both hidden id fields; the remove template
    // uses %2 twice, so the same id also labels the button.
    const QString id = field(auction, ControlFields::Id);
    QString page = top(QStringLiteral("変更"), frame);
    page += QStringLiteral("<main><ul class=\"auctions\">%1</ul>").arg(row(auction));
    page += QStringLiteral("<form method=\"post\" action=\"/update\" class=\"card\"><h2>変更</h2>%1"
                           "<input type=\"hidden\" name=\"id\" value=\"%2\">")
                .arg(csrfField(frame.csrf), id);
    // The change form may leave a group, so its "なし" option posts NoGroup.
    page += registrationFields(entered, true);
    page += QStringLiteral("<button type=\"submit\">変更</button></form>\n");
    page += QStringLiteral("<form method=\"post\" action=\"/remove\" class=\"card\"><h2>削除</h2>%1"
                           "<input type=\"hidden\" name=\"id\" value=\"%2\">"
                           "<button type=\"submit\" class=\"danger\">%2 を削除</button></form>\n"
                           "<p><a class=\"button quiet\" href=\"/\">一覧へ戻る</a></p></main></body></html>\n")
                .arg(csrfField(frame.csrf), id);
    return page;
}

QString log(const Frame& frame, const QStringList& lines)
{
    QString page = top(QStringLiteral("ログ"), frame);
    page += QStringLiteral("<main><h2>ログ (新しい順、最大200行)</h2><ol id=\"log\" class=\"log\">\n");
    // Walks lines from last to first, so the last line given is shown at the top.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        page += QStringLiteral("<li>%1</li>\n").arg(e(*line));
    if (lines.isEmpty())
        page += QStringLiteral("<li class=\"empty\">ログはまだありません。</li>\n");
    page += QStringLiteral("</ol></main></body></html>\n");
    return page;
}

QByteArray styleSheet()
{
    // Served byte for byte; buttons and inputs are at least 48 px high so they are easy to tap on
    // a phone.
    return QByteArrayLiteral(R"(*{box-sizing:border-box}
body{margin:0;font-family:"IPAGothic","Noto Sans CJK JP",sans-serif;font-size:17px;line-height:1.5;color:#1b1b1b;background:#f3f4f6}
header{display:flex;flex-wrap:wrap;align-items:center;justify-content:space-between;gap:8px;padding:8px 12px;background:#1f3a5f;color:#fff}
header h1{margin:0;font-size:20px}
nav{display:flex;gap:8px;align-items:center}
nav a,nav button{color:#fff}
nav form{margin:0}
a{color:#0b57d0}
main{padding:8px 12px 40px;max-width:640px;margin:0 auto}
h2{font-size:18px;margin:16px 0 8px}
.status{margin:0;padding:8px 12px;background:#fff;border-bottom:1px solid #d0d4da}
.status p{margin:0}
.status.warn{background:#fff4e5}
.status .warning{color:#a50e0e;font-weight:bold}
.notice,.error{margin:8px 12px;padding:10px 12px;border-radius:8px}
.notice{background:#e6f4ea;border:1px solid #34a853}
.error{background:#fce8e6;border:1px solid #d93025}
.card{background:#fff;border:1px solid #d0d4da;border-radius:10px;padding:12px;margin:12px 0}
label{display:block;margin:8px 0;font-size:15px}
input,select{display:block;width:100%;min-height:48px;font-size:17px;padding:8px;margin-top:4px;border:1px solid #9aa0a6;border-radius:8px;background:#fff}
button,.button{display:inline-flex;align-items:center;justify-content:center;min-height:48px;min-width:48px;padding:8px 16px;font-size:17px;border:0;border-radius:8px;background:#0b57d0;color:#fff;text-decoration:none;cursor:pointer}
form.card button{width:100%;margin-top:8px}
button.quiet,.button.quiet{background:transparent;border:1px solid currentColor;color:inherit}
button.danger{background:#d93025}
.auctions{list-style:none;padding:0;margin:0}
.auction{background:#fff;border:1px solid #d0d4da;border-radius:10px;padding:12px;margin:0 0 10px}
.auction .id{font-weight:bold}
.auction .title{margin:2px 0 6px;overflow-wrap:anywhere}
.auction dl{display:grid;grid-template-columns:max-content 1fr;gap:2px 12px;margin:0 0 8px}
.auction dt{color:#5f6368}
.auction dd{margin:0;overflow-wrap:anywhere}
.auction dd.warning{color:#a50e0e;font-weight:bold}
.auction .button{width:100%}
.empty{color:#5f6368;padding:12px}
.log{padding-left:0;list-style:none;font-family:monospace;font-size:14px}
.log li{background:#fff;border-bottom:1px solid #e0e0e0;padding:6px 8px;overflow-wrap:anywhere}
)");
}

QByteArray countdownScript()
{
    // Reads each span.left's data-left, subtracts the whole seconds since the script started, and
    // writes the text with the same rules as timeLeft.
    return QByteArrayLiteral(
        R"(// Counts the time left down between page loads; without it the page shows the time at loading.
(function () {
  var started = Date.now();
  function text(s) {
    if (s <= 0) return "0秒";
    var d = Math.floor(s / 86400), h = Math.floor(s / 3600) % 24, m = Math.floor(s / 60) % 60, r = s % 60;
    if (d > 0) return d + "日 " + h + "時間";
    if (h > 0) return h + "時間 " + m + "分";
    if (m > 0) return m + "分 " + r + "秒";
    return r + "秒";
  }
  function tick() {
    var gone = Math.floor((Date.now() - started) / 1000);
    var spans = document.querySelectorAll("span.left[data-left]");
    for (var i = 0; i < spans.length; i++) {
      spans[i].textContent = text(parseInt(spans[i].getAttribute("data-left"), 10) - gone);
    }
  }
  setInterval(tick, 1000);
})();
)");
}

} // namespace velmoro::WebPages
