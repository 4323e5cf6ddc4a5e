#include "GroupCounts.h"

#include "engine/AuctionColumns.h"
#include "engine/AuctionRules.h"
#include "engine/MainArea.h"
#include "engine/RowCells.h"
#include "framework/LogicManagerBridge.h"

namespace velmoro {

namespace C = AuctionColumns;
namespace S = AuctionRules::State;

namespace {
constexpr const char16_t* GroupField = u"グループ";
constexpr const char16_t* PurchaseField = u"購入個数";
constexpr const char16_t* WonField = u"落札個数";
const QString Letters[]
    = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")};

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

void GroupCounts::CreateList()
{
    auto list = std::make_shared<RowsetDocument>();
    list->AddField(QString::fromUtf16(GroupField), RowsetDocument::String, 50);
    list->AddField(QString::fromUtf16(PurchaseField), RowsetDocument::I2);
    list->AddField(QString::fromUtf16(WonField), RowsetDocument::I2);
    list->setSort(QStringLiteral("グループ ASC"));
    m_main.lmb().SetList(MainArea::GroupCountListKey, Value(QString::fromUtf16(GroupField)), list);
    m_main.sendMessage(QStringLiteral("MSGRefグルーピング個数リストXML"));
}

void GroupCounts::Load()
{
    if (auto list = m_main.groupCountList()) {
        for (const QString& letter : Letters) {
            list->AddItem(Value(letter));
            RowCells row(*list, list->ListCount() - 1);
            row.set(PurchaseField,
                    Value::integer(countOrZero(m_main.setting(QStringLiteral("Grouping Count"), letter))));
            row.set(WonField,
                    Value::integer(countOrZero(m_main.setting(QStringLiteral("Grouping Count"), letter + u'w'))));
        }
    }
    m_main.sendMessage(QStringLiteral("MSGRefグルーピング個数リストXML"));
    m_main.lmb().SendData(QStringLiteral("グルーピング個数リスト"),
                          Value(QStringLiteral("A")),
                          QString(),
                          QStringLiteral("グルーピング"));
}

void GroupCounts::RebuildGroupingList()
{
    auto auctions = m_main.auctionList();
    if (!auctions)
        return;
    auto grouped = std::make_shared<RowsetDocument>();
    grouped->setValueXML(auctions->GetResultValueXML());
    grouped->setFilter(QStringLiteral("not(@グループ = '')"));
    grouped->setSort(QStringLiteral("グループ ASC, 終了時間 ASC"));
    grouped->setValueXML(grouped->GetResultValueXML());
    m_main.lmb().SetList(MainArea::GroupingListKey, Value(QString::fromUtf16(C::AuctionId)), grouped);
    m_main.windowData(QStringLiteral("グルーピング"), MainArea::GroupingListKey, Value(grouped->GetResultValueXML()));
}

void GroupCounts::Assign()
{
    // The grouping window names its auction; without one the toolbar's is meant.
    QString id = m_main.text(QStringLiteral("グループ対象"));
    if (id.isEmpty())
        id = m_main.text(QStringLiteral("オークションID"));
    else
        m_main.send(QStringLiteral("グループ対象"), Value(QString()));
    AssignTo(id, m_main.text(QStringLiteral("グループ")));
}

void GroupCounts::AssignTo(const QString& id, const QString& group)
{
    auto list = m_main.auctionList();
    const int index = list ? list->SearchIndex(Value(QString::fromUtf16(C::AuctionId)), Value(id)) : -1;
    if (index < 0)
        return;
    RowCells row(*list, index);
    if (row.get(C::Quantity).toLong() != 1) {
        if (!group.isEmpty())
            m_main.msgBox(QString(),
                          QStringLiteral("Yes"),
                          QStringLiteral("グルーピングの制限"),
                          QStringLiteral("グルーピングは、設定個数が１のものしかできません。"));
        m_main.send(QStringLiteral("グループ"), Value(QString()));
        return;
    }
    if (!group.isEmpty() && row.text(C::State) == S::Won) {
        const QString current = row.text(C::Group);
        if (!current.endsWith(u'*') || !current.startsWith(group)) {
            row.set(C::Group, Value(QString(group + u'*')));
            SetWonCount(group, WonCount(group) + 1);
        }
    } else {
        row.set(C::Group, Value(group));
    }
    m_main.send(QStringLiteral("グループ"), Value(QString()));
    const QString now = row.text(C::Group);
    if (now.isEmpty())
        m_main.removeSetting(QStringLiteral("Grouping"), id);
    else
        m_main.writeSetting(QStringLiteral("Grouping"), id, now);
    m_main.sendMessage(QStringLiteral("MSGRefオークション入札リストXML"));
}

void GroupCounts::setCount(const QString& group, const char16_t* field, const QString& settingsKey, int count)
{
    if (auto list = m_main.groupCountList()) {
        const int index = list->SearchIndex(Value(QString::fromUtf16(GroupField)), Value(group));
        if (index >= 0) {
            const qint16 n = static_cast<qint16>(qBound(-32768, count, 32767));
            RowCells(*list, index).set(field, Value::integer(n));
            m_main.writeSetting(QStringLiteral("Grouping Count"), settingsKey, QString::number(n));
        }
    }
    m_main.sendMessage(QStringLiteral("MSGRefグルーピング個数リストXML"));
}

void GroupCounts::SetPurchaseCount(const QString& group, int count)
{
    setCount(group, PurchaseField, group, count);
}

void GroupCounts::SetWonCount(const QString& group, int count)
{
    setCount(group, WonField, group + u'w', count);
}

int GroupCounts::count(const QString& group, const char16_t* field) const
{
    auto list = m_main.groupCountList();
    const int index = list ? list->SearchIndex(Value(QString::fromUtf16(GroupField)), Value(group)) : -1;
    return index < 0 ? 0 : RowCells(*list, index).get(field).toLong();
}

int GroupCounts::WonCount(const QString& group) const
{
    return count(group, WonField);
}

bool GroupCounts::IsFull(const QString& group, const QString& auctionId) const
{
    const int remaining = count(group, PurchaseField) - count(group, WonField);
    if (remaining <= 0)
        return true;
    const QStringList& holders = placeHolders().value(group);
    const qsizetype holding = holders.size() - holders.count(auctionId);
    return holding >= remaining;
}

void GroupCounts::NotePlaceTaken(const QString& group, const QString& auctionId)
{
    if (m_holders && !(*m_holders)[group].contains(auctionId))
        (*m_holders)[group].append(auctionId);
}

const QHash<QString, QStringList>& GroupCounts::placeHolders() const
{
    // Read from the live auction list, not the grouping list: that one is a snapshot of the last
    // announcement and misses a bid handed over earlier in this tick or before its result came in.
    // One walk serves every row the countdown asks about in one tick; bids handed over meanwhile are
    // added through NotePlaceTaken.
    if (m_holders)
        return *m_holders;
    m_holders.emplace();
    auto auctions = m_main.auctionList();
    if (!auctions)
        return *m_holders;
    const QString loginId = m_main.text(QStringLiteral("LoginID"));
    for (int index = 0; index < auctions->ListCount(); ++index) {
        const RowCells row(*auctions, index);
        const QString group = row.text(C::Group);
        if (group.isEmpty() || group.endsWith(u'*'))
            continue;
        const QString state = row.text(C::State);
        // Below the limit a row the user leads reads "待機中"; it holds its place all the same until
        // someone outbids the user.
        const bool leads = state == S::Waiting && AuctionRules::IsOwnBidder(row.text(C::HighestBidders), loginId);
        if (state.isEmpty() || state == S::AwaitingFetch || state == S::Leading || state == S::Bidding
            || state == S::Won || leads)
            (*m_holders)[group].append(row.text(C::AuctionId));
    }
    return *m_holders;
}

} // namespace velmoro
