/*
 * A small HTTP/1.0 client for the simulator. RawHttp::exchange writes one raw request to
 * localhost. It processes events until the server closes, ten seconds pass, or the caller's enough
 * check accepts the bytes. It then splits the reply into status, headers and body. SiteClient
 * builds requests with the cookies it has kept and updates them from each reply's Set-Cookie
 * headers. It decodes the body by the charset the reply declares. Sign-in and bidding read hidden
 * inputs and form actions from earlier pages through Page, so each step depends on the page before
 * it.
 */
#include "support/SimTestClient.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>

namespace velmoro::sitesim::test {

using namespace Qt::StringLiterals;

QByteArray RawResponse::header(const QByteArray& name) const
{
    // The first value of the header, or empty when the header is absent. Names are compared
    // without case.
    const QList<QByteArray> all = headerValues(name);
    return all.isEmpty() ? QByteArray() : all.first();
}

QList<QByteArray> RawResponse::headerValues(const QByteArray& name) const
{
    QList<QByteArray> values;
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value);
    }
    return values;
}

qsizetype RawResponse::contentLength() const
{
    // A missing or unreadable Content-Length reads as 0.
    return header("Content-Length").toLongLong();
}

RawResponse RawHttp::exchange(quint16 port, const QByteArray& request, const Enough& enough)
{
    RawResponse response;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.write(request);
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { response.raw += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] { response.closed = true; });
    // Ten seconds in all. Each pass waits up to 20 ms for events.
    const QDeadlineTimer guard(10000);
    while (!response.closed && !guard.hasExpired() && !(enough && enough(response.raw)))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // Picks up bytes that arrived after the last readyRead was handled.
    response.raw += socket.readAll();
    // The socket's own close on the way out must not count as the server closing.
    socket.disconnect();

    const qsizetype headEnd = response.raw.indexOf("\r\n\r\n");
    // Without the blank line ending the head, status stays 0 and only raw is filled.
    if (headEnd < 0)
        return response;
    // Lines are split on '\n' alone, so each keeps its '\r' until trimmed. The status is the
    // second word of the first line.
    const QList<QByteArray> lines = response.raw.left(headEnd).split('\n');
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    response.status = statusLine.value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // A line without a name before its colon is skipped.
        if (colon > 0)
            response.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    response.body = response.raw.mid(headEnd + 4);
    return response;
}

QString Page::input(const QString& name) const
{
    // The exact hidden-input form is tried first, then any input with the name and a value
    // attribute. The result is empty when neither matches. The name is escaped, so a dot in it
    // matches only a dot.
    const QRegularExpression hidden(
        u"<input type=\"hidden\" name=\"%1\" value=\"([^\"]*)\">"_s.arg(QRegularExpression::escape(name)));
    const QRegularExpressionMatch match = hidden.match(text);
    if (match.hasMatch())
        return match.captured(1);
    const QRegularExpression any(u"<input [^>]*name=\"%1\" value=\"([^\"]*)\""_s.arg(QRegularExpression::escape(name)));
    return any.match(text).captured(1);
}

QString Page::formAction(int n) const
{
    static const QRegularExpression form(u"<form [^>]*action=\"([^\"]*)\""_s,
                                         QRegularExpression::CaseInsensitiveOption);
    auto it = form.globalMatch(text);
    // Forms count from 1, so 0 or a number past the last form gives empty.
    for (int i = 1; it.hasNext(); ++i) {
        const auto match = it.next();
        if (i == n)
            return match.captured(1);
    }
    return {};
}

SiteClient::SiteClient(quint16 port, bool proxyForm)
    : m_port(port)
    , m_proxyForm(proxyForm)
{
}

Page SiteClient::get(const QString& url)
{
    return send("GET", url, {});
}

Page SiteClient::post(const QString& url, const Fields& fields, PageEncoding encoding)
{
    return send("POST", url, urlEncode(fields, encoding));
}

Page SiteClient::send(const QByteArray& method, const QString& url, const QByteArray& body)
{
    const QUrl parsed(url);
    // Origin form: the encoded path, plus the query when there is one.
    const QByteArray originTarget = parsed.path(QUrl::FullyEncoded).toLatin1()
        + (parsed.hasQuery() ? "?" + parsed.query(QUrl::FullyEncoded).toLatin1() : QByteArray());
    // In proxy form the whole URL is the request target, as sent to a proxy.
    const QByteArray target = m_proxyForm ? url.toLatin1() : originTarget;
    QByteArray request = method + ' ' + target + " HTTP/1.0\r\nHost: " + parsed.host().toLatin1() + "\r\n";
    QStringList pairs;
    // All kept cookies go out in one Cookie header.
    for (auto it = m_cookies.cbegin(); it != m_cookies.cend(); ++it)
        pairs.append(it.key() + u'=' + it.value());
    if (!pairs.isEmpty())
        request += "Cookie: " + pairs.join(u"; "_s).toLatin1() + "\r\n";
    if (method == "POST")
        request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n";
    request += "\r\n" + body;

    Page page;
    page.response = RawHttp::exchange(m_port, request);
    m_lastSetCookies = page.response.headerValues("Set-Cookie");
    for (const QByteArray& setCookie : m_lastSetCookies) {
        // Only the part before the first ';' matters. Without '=', left(-1) and mid(0) both give
        // the whole pair, so it becomes both the name and the value.
        const QByteArray pair = setCookie.split(';').first();
        const qsizetype eq = pair.indexOf('=');
        const QString name = QString::fromLatin1(pair.left(eq).trimmed());
        const QString value = QString::fromLatin1(pair.mid(eq + 1).trimmed());
        // An empty value removes the cookie.
        if (value.isEmpty())
            m_cookies.remove(name);
        else
            m_cookies.insert(name, value);
    }
    const QByteArray type = page.response.header("Content-Type");
    const qsizetype at = type.toLower().indexOf("charset=");
    // The charset is everything after "charset=". A missing or unknown name decodes as UTF-8.
    page.charset = at >= 0 ? type.mid(at + 8) : QByteArray();
    page.text = PageCharset::decode(
        page.response.body, PageCharset::fromName(QString::fromLatin1(page.charset)).value_or(PageEncoding::Utf8));
    return page;
}

Page SiteClient::signIn(const QString& id, const QString& password)
{
    // The login form supplies the challenge and hidden fields. The answer goes back as a GET with
    // a Shift_JIS-encoded query.
    const Page form = get(u"http://login.auctions.example/config/login?.src=auc&.done=http://auctions.example/jp"_s);
    const QString challenge = form.input(u".challenge"_s);
    const Fields fields{{u".tries"_s, form.input(u".tries"_s)},
                        {u".src"_s, form.input(u".src"_s)},
                        {u".done"_s, form.input(u".done"_s)},
                        {u".challenge"_s, challenge},
                        {u"login"_s, id},
                        {u"passwd"_s, md5Response(password, challenge)},
                        {u".save"_s, u"1"_s},
                        {u".js"_s, u"1"_s},
                        {u".hash"_s, u"1"_s},
                        {u".md5"_s, u"1"_s}};
    return get(u"http://login.auctions.example/config/login?"_s
               + QString::fromLatin1(urlEncode(fields, PageEncoding::ShiftJis)));
}

Page SiteClient::bid(const QString& auctionId, qint64 amount, const QString& password, int quantity)
{
    const Page item = get(u"http://page.auctions.example/jp/auction/"_s + auctionId);
    // The item page's own charset, or Shift_JIS when it declares none or an unknown one.
    const PageEncoding encoding
        = PageCharset::fromName(QString::fromLatin1(item.charset)).value_or(PageEncoding::ShiftJis);
    const QString challenge = item.input(u".challenge"_s);
    // An item page with a field named p has the bid form second, otherwise first.
    const int bidForm = item.text.contains(u"name=\"p\""_s) ? 2 : 1;
    const Page confirmation = post(item.formAction(bidForm),
                                   {{u"ItemID"_s, item.input(u"ItemID"_s)},
                                    {u".challenge"_s, challenge},
                                    {u"login"_s, item.input(u"login"_s)},
                                    {u"md5"_s, u"1"_s},
                                    {u"Bid"_s, QString::number(amount)},
                                    {u"Quantity"_s, QString::number(quantity)},
                                    {u"passwd"_s, md5Response(password, challenge)}},
                                   encoding);
    // A reply without a form is returned as it is, without confirming.
    if (confirmation.formAction(1).isEmpty())
        return confirmation;
    // Confirms with the values the confirmation page echoes back, and with its crumb.
    return post(confirmation.formAction(1),
                {{u"ItemID"_s, confirmation.input(u"ItemID"_s)},
                 {u"Bid"_s, confirmation.input(u"Bid"_s)},
                 {u"Quantity"_s, confirmation.input(u"Quantity"_s)},
                 {u"login"_s, confirmation.input(u"login"_s)},
                 {u".crumb"_s, confirmation.input(u".crumb"_s)},
                 {u"Partial"_s, u"1"_s},
                 {u"comment"_s, QString()}},
                encoding);
}

QString SiteClient::md5Response(const QString& password, const QString& challenge)
{
    // Hex MD5 of the password, with the challenge appended, then hashed again and given as hex.
    const QByteArray inner = QCryptographicHash::hash(password.toLatin1(), QCryptographicHash::Md5).toHex();
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray(inner + challenge.toLatin1()), QCryptographicHash::Md5).toHex());
}

QByteArray SiteClient::urlEncode(const Fields& fields, PageEncoding encoding)
{
    QByteArrayList pairs;
    // Names go out as Latin-1 without escaping. Values are encoded in the page's encoding and
    // percent-encoded, except letters, digits and *-._.
    for (const auto& [name, value] : fields)
        pairs.append(name.toLatin1() + '=' + PageCharset::encode(value, encoding).toPercentEncoding("*-._"));
    return pairs.join('&');
}

} // namespace velmoro::sitesim::test
