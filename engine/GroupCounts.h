#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmoro {

class MainArea;
class RowsetDocument;

// The main logic's side of groups "A"–"E": the count list, the grouping list, assigning an auction
// to a group, and whether a group has bought enough.
class GroupCounts
{
public:
    explicit GroupCounts(MainArea& main);

    void createList();
    void load();
    void rebuildGroupingList();
    void assign(); // the toolbar's auction to the handed-over group
    void assignTo(const QString& id, const QString& group);
    void setPurchaseCount(const QString& group, int count);
    void setWonCount(const QString& group, int count);
    int wonCount(const QString& group) const;
    bool isFull(const QString& group, const QString& auctionId) const;
    // A row that took a place in this tick (a bid handed over, the lead taken) holds it for the rows
    // asked about after it.
    void notePlaceTaken(const QString& group, const QString& auctionId);

private:
    void setCount(const QString& group, const QString& field, const QString& settingsKey, int count);
    // Adds the group's row with its counts from the settings file; its index.
    int addStoredRow(RowsetDocument& list, const QString& group) const;
    int count(const QString& group, const QString& field) const;
    // Group → IDs of the auctions that hold one of its places.
    const QHash<QString, QStringList>& placeHolders() const;

    MainArea& m_main;
    mutable std::optional<QHash<QString, QStringList>> m_holders;
};

} // namespace velmoro
