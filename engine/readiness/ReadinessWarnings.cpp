/*
 * Keeps the latest warning for each auction and tells whether a new one differs in cause from the
 * one kept.
 */
#include "ReadinessWarnings.h"

namespace velmoro {

bool ReadinessWarnings::note(const QString& auctionId, const Warning& warning)
{
    const auto standing = m_standing.constFind(auctionId);
    // A repeated cause with new text is still stored, but is not news.
    const bool news = standing == m_standing.cend() || standing->cause != warning.cause;
    m_standing.insert(auctionId, warning);
    return news;
}

std::optional<ReadinessWarnings::Warning> ReadinessWarnings::of(const QString& auctionId) const
{
    const auto standing = m_standing.constFind(auctionId);
    if (standing == m_standing.cend())
        return std::nullopt;
    return *standing;
}

QStringList ReadinessWarnings::lines() const
{
    QStringList ids = m_standing.keys();
    // Sorted, since QHash keys come in no fixed order.
    ids.sort();
    QStringList lines;
    for (const QString& id : ids)
        lines << id + QStringLiteral(": ") + m_standing.value(id).text;
    return lines;
}

} // namespace velmoro
