#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmoro {

// Which markers each kind of the site's pages yielded. A marker that a page type read fine before and
// that two auctions in a row no longer yield (or every auction, when fewer are watched) means the site
// changed its pages: that is told once, until a page yields the marker again.
class PageShapeWatch
{
public:
    struct Change
    {
        QString pageType;
        QString marker;
    };

    // One page read of auctionId: the markers it yielded and those it did not. auctionsWatched: how many
    // auctions this page type is read for. Yields the changes this read makes news.
    QList<Change> note(const QString& pageType,
                       const QString& auctionId,
                       const QStringList& found,
                       const QStringList& missing,
                       int auctionsWatched);
    // The changes told and not yet read again.
    QList<Change> standing() const;

private:
    struct Marker
    {
        bool everFound = false;
        QStringList missingIn; // auctions whose last page missed it since it was last found
        bool told = false;
    };

    QHash<QString, Marker> m_markers; // by page type and marker
};

} // namespace velmoro
