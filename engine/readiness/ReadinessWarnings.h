#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmoro {

// The warnings that a bid would fail, one per auction: what was told, so that a cause is told once and
// again only when it changes. The command line and the windows read the standing ones.
class ReadinessWarnings
{
public:
    struct Warning
    {
        QString cause; // the verdict and its detail: a change of either is a new cause
        QString text; // the reason and what the user can do, one line
    };

    // True when the warning is news: the auction had none, or one of another cause.
    bool note(const QString& auctionId, const Warning& warning);
    // The cause is gone: the next failure is told again.
    void clear(const QString& auctionId) { m_standing.remove(auctionId); }
    std::optional<Warning> of(const QString& auctionId) const;
    // "ID: text" of every standing warning, by auction ID.
    QStringList lines() const;
    bool isEmpty() const { return m_standing.isEmpty(); }

private:
    QHash<QString, Warning> m_standing;
};

} // namespace velmoro
