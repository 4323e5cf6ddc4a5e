/*
 * Builds markup fragments for item pages in the FONT or the TD marker layout, with user links that
 * point at the host map's user page base. Amounts and dates are formatted in the site's own text
 * forms, whatever the layout.
 */
#include "tools/sitesim/PageStyle.h"

#include <QLocale>

namespace velmoro::sitesim {

using namespace Qt::StringLiterals;

// The host map is held by reference, so it must outlive this object.
PageStyle::PageStyle(MarkerStyle style, const HostMap& hosts)
    : m_style(style)
    , m_hosts(hosts)
{
}

QString PageStyle::row(const QString& label, const QString& valueHtml) const
{
    // The FONT layout wraps both cells in black font tags; the TD layout leaves the cells bare.
    if (m_style == MarkerStyle::Font)
        return u"<tr><td><font color=000000>%1：</font></td><td><font color=000000>%2</font></td></tr>\r\n"_s.arg(
            label, valueHtml);
    return u"<tr><td>%1：</td><td>%2</td></tr>\r\n"_s.arg(label, valueHtml);
}

QString PageStyle::currentPriceRow(qint64 price) const
{
    return row(u"現在の価格"_s, bold(yen(price)));
}

QString PageStyle::usersRow(const QString& label, const QStringList& users) const
{
    QStringList links;
    for (const QString& user : users)
        links.append(userLink(user));
    // With no users the cell holds a single full-width dash rather than nothing.
    const QString list = links.isEmpty() ? u"－"_s : links.join(u"<BR>"_s);
    // In the FONT layout the list sits in small tags instead of font tags.
    if (m_style == MarkerStyle::Font)
        return u"<tr><td><font color=000000>%1：</font></td><td><small>%2</small></td></tr>\r\n"_s.arg(label, list);
    return u"<tr><td>%1：</td><td>%2</td></tr>\r\n"_s.arg(label, list);
}

QString PageStyle::titleBlock(const QString& title) const
{
    if (m_style == MarkerStyle::Font)
        return u"<FONT SIZE=\"+1\"><B>%1</B></FONT>\r\n"_s.arg(title.toHtmlEscaped());
    return u"<font size=+1><b>%1</b></font>\r\n"_s.arg(title.toHtmlEscaped());
}

QString PageStyle::bold(const QString& text) const
{
    return m_style == MarkerStyle::Font ? u"<B>%1</B>"_s.arg(text) : u"<b>%1</b>"_s.arg(text);
}

QString PageStyle::sellerBox(const QString& seller) const
{
    const QString rows = u"<tr><td>出品者：%1</td></tr>\r\n<tr><td>評価：100</td></tr>\r\n"_s.arg(userLink(seller));
    if (m_style == MarkerStyle::Font)
        return u"<table border=0><tr><td>\r\n<table border=1>\r\n<tr><td><FONT "
               u"COLOR=\"000000\">出品者の情報</FONT></td></tr>\r\n"
               u"%1</table>\r\n</td></tr></table>\r\n"_s.arg(rows);
    return u"<table border=1>\r\n<tr><th>出品者の情報</th></tr>\r\n%1</table>\r\n"_s.arg(rows);
}

QString PageStyle::userLink(const QString& user) const
{
    // The client reads a name up to the "?" or up to the closing quote with the "?" trimmed.
    const QString escaped = user.toHtmlEscaped();
    // The escaped name fills both the link target and the link text: "bidder1" gives the href base
    // + "bidder1?" and the text "bidder1".
    return u"<a href=\"%1%2?\">%2</a>"_s.arg(m_hosts.userPageBase(), escaped);
}

QString PageStyle::yen(qint64 amount)
{
    return number(amount) + u" 円"_s;
}

QString PageStyle::number(qint64 amount)
{
    // A fixed US English locale groups thousands with commas whatever the system locale, so
    // 1234567 gives "1,234,567", and yen() turns it into "1,234,567 円".
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(amount);
}

QString PageStyle::dateSecondsText(const QDateTime& when)
{
    // Only the seconds are zero-padded to two digits; the parts that come from dateText have no
    // padding.
    return dateText(when) + u" %1秒"_s.arg(when.time().second(), 2, 10, QLatin1Char('0'));
}

QString PageStyle::dateText(const QDateTime& when)
{
    const QDate date = when.date();
    const QTime time = when.time();
    return u"%1月 %2日 %3時 %4分"_s.arg(date.month()).arg(date.day()).arg(time.hour()).arg(time.minute());
}

} // namespace velmoro::sitesim
