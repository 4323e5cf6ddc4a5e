/*
 * Records, for each page type and marker, whether reads still yield a marker that the page type
 * yielded before, and reports a marker as changed once enough different auctions miss it. note()
 * updates the shared hash on every read and returns only the changes that read makes news;
 * standing() walks the same hash for every change told so far.
 */
#include "PageShapeWatch.h"

#include <algorithm>

namespace velmoro {

namespace {
// Joins page type and marker into one hash key; standing() splits the key back apart on the same
// character.
const QChar Separator = u'\x1f';
} // namespace

QList<PageShapeWatch::Change> PageShapeWatch::note(const QString& pageType,
                                                   const QString& auctionId,
                                                   const QStringList& found,
                                                   const QStringList& missing,
                                                   int auctionsWatched)
{
    for (const QString& marker : found) {
        // operator[] creates the entry on a marker's first sighting; a found read empties the miss
        // list and clears told, so a later disappearance is counted and told afresh.
        Marker& entry = m_markers[pageType + Separator + marker];
        entry.everFound = true;
        entry.missingIn.clear();
        entry.told = false;
    }
    QList<Change> news;
    for (const QString& marker : missing) {
        const auto entry = m_markers.find(pageType + Separator + marker);
        // A marker never seen may simply not be on this site's pages.
        if (entry == m_markers.end() || !entry->everFound)
            continue;
        if (!entry->missingIn.contains(auctionId))
            entry->missingIn << auctionId;
        // With 0 or 1 auctions watched a single miss is enough; with 2 or more, two different
        // auctions must miss it. A repeated miss by the same auction is not added again, so it
        // cannot reach 2 on its own.
        const qsizetype enough = std::clamp(auctionsWatched, 1, 2);
        if (!entry->told && entry->missingIn.size() >= enough) {
            entry->told = true;
            news << Change{pageType, marker};
        }
    }
    return news;
}

QList<PageShapeWatch::Change> PageShapeWatch::standing() const
{
    QList<Change> changes;
    for (auto it = m_markers.cbegin(); it != m_markers.cend(); ++it) {
        if (it->told) {
            const QStringList parts = it.key().split(Separator);
            changes << Change{parts.value(0), parts.value(1)};
        }
    }
    return changes;
}

} // namespace velmoro
