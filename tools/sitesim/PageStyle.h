#pragma once

#include "tools/sitesim/HostMap.h"
#include "tools/sitesim/Scenario.h"

#include <QDateTime>

namespace velmoro::sitesim {

// Pieces of page markup in one of the two marker layouts the client reads: the FONT layout, where
// labels and values sit in <font> tags, and the plain TD layout.
class PageStyle
{
public:
    PageStyle(MarkerStyle style, const HostMap& hosts);

    MarkerStyle style() const { return m_style; }

    // A label cell and a value cell; the label gets its full-width colon here.
    QString row(const QString& label, const QString& valueHtml) const;
    QString currentPriceRow(qint64 price) const;
    // User links separated by "<BR>"; a dash when there are none.
    QString usersRow(const QString& label, const QStringList& users) const;
    QString titleBlock(const QString& title) const;
    QString bold(const QString& text) const;
    // The seller box: two tables deep in the FONT layout, one in the TD layout, so that it ends up at
    // the depths the client tries when the page puts it inside one layout table.
    QString sellerBox(const QString& seller) const;
    QString userLink(const QString& user) const;

    static QString yen(qint64 amount);
    static QString number(qint64 amount);
    // The site's date text, for example "12月 30日 22時 5分".
    static QString dateText(const QDateTime& when);
    // The same with the seconds: "3月 10日 11時 5分 07秒".
    static QString dateSecondsText(const QDateTime& when);

private:
    MarkerStyle m_style;
    const HostMap& m_hosts;
};

} // namespace velmoro::sitesim
