/*
 * Keeps how many items each group A–E is to buy and has won, in a count list mirrored to the
 * settings file under the letter for the purchase count and the letter plus "w" for the won count.
 * Assigning an auction writes its group to the auction row and to the grouping settings; a won
 * auction gets the group with a trailing "*" and adds one win. isFull weighs the places left
 * (purchase minus won) against the auctions holding a place; that holder map is built by one walk
 * of the auction list, cached in m_holders, and extended through notePlaceTaken.
 */
#include "GroupCounts.h"

#include "engine/MainArea.h"
#include "engine/RowCells.h"
#include "framework/CommandWords.h"
#include "framework/LogicManagerBridge.h"
#include "keywords/Areas.h"
#include "keywords/AuctionListColumns.h"
#include "keywords/GroupingKeywords.h"
#include "keywords/MainKeywords.h"
#include "keywords/SettingsKeys.h"
#include "liststore/AuctionColumns.h"
#include "rules/AuctionRules.h"

#include <algorithm>
#include <iterator>

namespace velmoro {

namespace C = AuctionColumns;
namespace S = AuctionRules::State;

namespace {
// The groups load lists in this order, and the only ones setCount may add a missing row for.
const QString Letters[]
    = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")};

// Settings text to a count, spaces ignored: text that isn't an integer within qint16, such as ""
// or "40000", gives 0.
qint16 countOrZero(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= -32768 && n <= 32767 ? static_cast<qint16>(n) : 0;
}
} // namespace

GroupCounts::GroupCounts(MainArea& main)
    : m_main(main)
{
}

// An empty count list keyed by the group field, kept sorted by group, is registered as CountList.
void GroupCounts::createList()
{
    auto list = std::make_shared<RowsetDocument>();
    list->addField(GroupingKeys::Group, RowsetDocument::String, 50);
    list->addField(GroupingKeys::Purchase, RowsetDocument::I2);
    list->addField(GroupingKeys::Won, RowsetDocument::I2);
    list->setSort(QStringLiteral("グループ ASC"));
    m_main.lmb().setList(GroupingKeys::CountList, Value(GroupingKeys::Group), list);
    m_main.sendMessage(MainMessages::GroupCountsChanged);
}

// With no count list no rows are added, but the change message and the selection of group A still
// go out.
void GroupCounts::load()
{
    if (auto list = m_main.groupCountList()) {
        for (const QString& letter : Letters)
            addStoredRow(*list, letter);
    }
    m_main.sendMessage(MainMessages::GroupCountsChanged);
    m_main.lmb().sendData(GroupingKeys::SelectedGroup, Value(QStringLiteral("A")), QString(), Areas::Grouping);
}

// Copies the auction list's result, keeps only rows with a group, sorts them by group then end
// time, and reloads that result as the document's rows before publishing it as the grouping list
// and sending its XML to the grouping window.
void GroupCounts::rebuildGroupingList()
{
    auto auctions = m_main.auctionList();
    if (!auctions)
        return;
    auto grouped = std::make_shared<RowsetDocument>();
    grouped->setValueXML(auctions->getResultValueXML());
    grouped->setFilter(QStringLiteral("not(@グループ = '')"));
    grouped->setSort(QStringLiteral("グループ ASC, 終了時間 ASC"));
    grouped->setValueXML(grouped->getResultValueXML());
    m_main.lmb().setList(GroupingKeys::GroupedList, Value(C::AuctionId), grouped);
    m_main.windowData(Areas::Grouping, GroupingKeys::GroupedList, Value(grouped->getResultValueXML()));
}

void GroupCounts::assign()
{
    // The grouping window names its auction; without one the toolbar's is meant.
    QString id = m_main.text(GroupingKeys::Target);
    // A target from the grouping window is used once and cleared, so a later assign without one
    // falls back to the toolbar's auction.
    if (id.isEmpty())
        id = m_main.text(C::AuctionId);
    else
        m_main.send(GroupingKeys::Target, Value(QString()));
    assignTo(id, m_main.text(GroupingKeys::Group));
}

void GroupCounts::assignTo(const QString& id, const QString& group)
{
    auto list = m_main.auctionList();
    const int index = list ? list->searchIndex(Value(C::AuctionId), Value(id)) : -1;
    // No list or an unknown ID leaves everything unchanged.
    if (index < 0)
        return;
    RowCells row(*list, index);
    // Only single-item auctions can be grouped; a warning shows only when a group was asked for,
    // and the group entry is cleared either way.
    if (row.get(C::Quantity).toLong() != 1) {
        if (!group.isEmpty())
            m_main.msgBox(QString(), MessageBoxButtons::Yes, GroupingTexts::LimitTitle, GroupingTexts::SingleItemsOnly);
        m_main.send(GroupingKeys::Group, Value(QString()));
        return;
    }
    // A won auction gets group+"*" and one more win, unless it already carries this group's star:
    // "B*" assigned to B stays and counts nothing, while "A*" assigned to B becomes "B*" and B's
    // won count rises by one. An empty group releases any row, won or not.
    if (!group.isEmpty() && row.text(C::State) == S::Won) {
        const QString current = row.text(C::Group);
        if (!current.endsWith(u'*') || !current.startsWith(group)) {
            row.set(C::Group, Value(QString(group + u'*')));
            setWonCount(group, wonCount(group) + 1);
        }
    } else {
        row.set(C::Group, Value(group));
    }
    m_main.send(GroupingKeys::Group, Value(QString()));
    // The row's group after the change decides whether its grouping setting is written or removed.
    const QString now = row.text(C::Group);
    if (now.isEmpty())
        m_main.removeSetting(SettingsKeys::GroupingSection, id);
    else
        m_main.writeSetting(SettingsKeys::GroupingSection, id, now);
    m_main.sendMessage(MainMessages::AuctionListChanged);
}

// The new row is the last one, so its index is listCount()-1; its counts come from key "X" and
// "Xw" for letter X, or 0 when missing or unreadable.
int GroupCounts::addStoredRow(RowsetDocument& list, const QString& group) const
{
    list.addItem(Value(group));
    const int index = list.listCount() - 1;
    RowCells row(list, index);
    row.set(GroupingKeys::Purchase,
            Value::integer(countOrZero(m_main.setting(SettingsKeys::GroupCountSection, group))));
    row.set(GroupingKeys::Won,
            Value::integer(countOrZero(m_main.setting(SettingsKeys::GroupCountSection, group + u'w'))));
    return index;
}

void GroupCounts::setCount(const QString& group, const QString& field, const QString& settingsKey, int count)
{
    // Without a count list nothing is stored, but the change message still goes out.
    if (auto list = m_main.groupCountList()) {
        int index = list->searchIndex(Value(GroupingKeys::Group), Value(group));
        // A win learnt before the group's row is listed must still count, or the group buys one more.
        if (index < 0 && std::find(std::begin(Letters), std::end(Letters), group) != std::end(Letters))
            index = addStoredRow(*list, group);
        if (index >= 0) {
            // Counts are clamped to qint16, e.g. 40000 becomes 32767, so the list and the stored
            // text agree.
            const qint16 n = static_cast<qint16>(qBound(-32768, count, 32767));
            RowCells(*list, index).set(field, Value::integer(n));
            m_main.writeSetting(SettingsKeys::GroupCountSection, settingsKey, QString::number(n));
        }
    }
    m_main.sendMessage(MainMessages::GroupCountsChanged);
}

void GroupCounts::setPurchaseCount(const QString& group, int count)
{
    setCount(group, GroupingKeys::Purchase, group, count);
}

void GroupCounts::setWonCount(const QString& group, int count)
{
    setCount(group, GroupingKeys::Won, group + u'w', count);
}

// 0 when there is no count list or no row for the group.
int GroupCounts::count(const QString& group, const QString& field) const
{
    auto list = m_main.groupCountList();
    const int index = list ? list->searchIndex(Value(GroupingKeys::Group), Value(group)) : -1;
    return index < 0 ? 0 : RowCells(*list, index).get(field).toLong();
}

int GroupCounts::wonCount(const QString& group) const
{
    return count(group, GroupingKeys::Won);
}

// Full when no places are left, or when other auctions already hold every remaining place; the
// asked auction's own entry doesn't count against it. E.g. purchase 3, won 1, holders [x, y]: for
// z, 2 ≥ 2 is full; for x, 1 < 2 is not.
bool GroupCounts::isFull(const QString& group, const QString& auctionId) const
{
    const int remaining = count(group, GroupingKeys::Purchase) - count(group, GroupingKeys::Won);
    if (remaining <= 0)
        return true;
    const QStringList& holders = placeHolders().value(group);
    const qsizetype holding = holders.size() - holders.count(auctionId);
    return holding >= remaining;
}

// Does nothing until placeHolders has built the cache; an ID already listed for the group is not
// added twice.
void GroupCounts::notePlaceTaken(const QString& group, const QString& auctionId)
{
    if (m_holders && !(*m_holders)[group].contains(auctionId))
        (*m_holders)[group].append(auctionId);
}

const QHash<QString, QStringList>& GroupCounts::placeHolders() const
{
    // Read from the live auction list, not the grouping list: that one is a snapshot of the last
    // announcement and misses a bid handed over earlier in this tick or before its result came in.
    // One walk serves every row the countdown asks about in one tick; bids handed over meanwhile are
    // added through notePlaceTaken.
    if (m_holders)
        return *m_holders;
    // Emplaced before the list check, so even an empty map is cached and the walk is not repeated.
    m_holders.emplace();
    auto auctions = m_main.auctionList();
    if (!auctions)
        return *m_holders;
    const QString loginId = m_main.text(MainKeys::LoginId);
    for (int index = 0; index < auctions->listCount(); ++index) {
        const RowCells row(*auctions, index);
        const QString group = row.text(C::Group);
        // Ungrouped rows and starred won rows take no place here; a starred win is already counted
        // in the won count.
        if (group.isEmpty() || group.endsWith(u'*'))
            continue;
        const QString state = row.text(C::State);
        // Below the limit a row the user leads reads "待機中"; it holds its place all the same until
        // someone outbids the user.
        const bool leads = state == S::Waiting && AuctionRules::isOwnBidder(row.text(C::HighestBidders), loginId);
        // Rows with no state yet, awaiting a fetch, leading, bidding, won, or waiting while the
        // user leads hold a place; any other state frees it.
        if (state.isEmpty() || state == S::AwaitingFetch || state == S::Leading || state == S::Bidding
            || state == S::Won || leads)
            (*m_holders)[group].append(row.text(C::AuctionId));
    }
    return *m_holders;
}

} // namespace velmoro
