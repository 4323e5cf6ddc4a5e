/*
 * Keeps the auction list that the logic manager holds. It builds the list, fills it from the
 * settings file's auction and grouping sections, adds, updates, deletes and sweeps rows, and
 * pushes one row's fields to the toolbar through MainArea. Most changes end with announce so that
 * the list windows refresh. Row changes are paired with writeRegistration or removeRegistration.
 * Item info and the watch list are read by static coroutines that take a copy of the bridge, build
 * their own MainArea and check a QPointer to the LogicManager before each callback touches the
 * windows.
 */
#include "AuctionRegistry.h"

#include "auction/AuctionSession.h"
#include "auction/ItemInfoReader.h"
#include "auction/WatchListReader.h"
#include "common/Clock.h"
#include "common/IniFile.h"
#include "engine/MainArea.h"
#include "engine/ProgramContext.h"
#include "engine/RowCells.h"
#include "engine/readiness/BidReadiness.h"
#include "framework/CommandWords.h"
#include "framework/LogicManager.h"
#include "framework/LogicManagerBridge.h"
#include "keywords/Areas.h"
#include "keywords/AuctionListColumns.h"
#include "keywords/MainKeywords.h"
#include "keywords/PanelKeywords.h"
#include "keywords/SettingsKeys.h"
#include "liststore/AuctionColumns.h"
#include "rules/AuctionRules.h"
#include "rules/RegistrationRules.h"

#include <QHash>

#include <QPointer>

namespace velmoro {

namespace C = AuctionColumns;

namespace {

// Turns a flag into one of two fixed display words for the auto-extension and reserve columns.
QString flagText(bool on)
{
    return on ? QStringLiteral("有") : QStringLiteral("無");
}

// Index of the auction's row, or a negative value when it is absent; callers test for < 0.
int rowOf(RowsetDocument& list, const QString& auctionId)
{
    return list.searchIndex(Value(C::AuctionId), Value(auctionId));
}
} // namespace

AuctionRegistry::AuctionRegistry(MainArea& main)
    : m_main(main)
{
}

void AuctionRegistry::announce()
{
    m_main.sendMessage(MainMessages::AuctionListChanged);
}

void AuctionRegistry::createList()
{
    // Replaces any list already held with an empty one keyed on the auction ID column.
    m_main.lmb().setList(PanelKeys::AuctionList, Value(C::AuctionId), C::newAuctionList());
    announce();
}

void AuctionRegistry::load()
{
    // With no list, loading stops before announce, so no change is reported.
    auto list = m_main.auctionList();
    if (!list)
        return;
    const QString path = m_main.text(MainKeys::SettingsPath);
    QStringList keys, values;
    // keys and values come back as parallel lists, one entry per registered auction ID.
    IniFile::getIniSection(SettingsKeys::AuctionSection, path, keys, values);
    // The groups in one read: a read per registration would parse the whole file a thousand times.
    QHash<QString, QString> groups;
    QStringList groupKeys, groupValues;
    IniFile::getIniSection(SettingsKeys::GroupingSection, path, groupKeys, groupValues);
    // Inserting backwards lets an earlier key overwrite a later one: with A=x then A=y, y goes in
    // first and x replaces it. Case folding makes the later lookup ignore case.
    for (qsizetype i = groupKeys.size() - 1; i >= 0; --i) // the first of equal keys wins, as a single read gives
        groups.insert(groupKeys.at(i).toCaseFolded(), groupValues.at(i));
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // An entry with an empty key has no auction ID and is skipped.
        if (keys.at(i).isEmpty())
            continue;
        // The value is "limit,lead,quantity,method". For "5000,30,1", the limit is parsed from
        // 5000, the lead is 30, the quantity is 1 and the method falls back to OneShot because
        // there is no fourth part. Parts after the fourth are ignored.
        const QStringList parts = values.at(i).split(u',');
        list->addItem(Value(keys.at(i)));
        // addItem appends, so the new row is always the last index.
        RowCells row(*list, list->listCount() - 1);
        row.set(C::State, Value(QString()));
        // Each part that does not convert is left out; the rest of the entry still loads.
        const auto limit = Currency::parse(parts.value(0));
        if (limit) {
            row.set(C::Limit, Value(*limit));
            row.set(C::LimitText, Value(AuctionRules::formatYen(*limit)));
        }
        // A limit that is absent or did not parse compares as Currency(), so it is marked NoLimit
        // just like a limit at or below Currency().
        if (limit.value_or(Currency()) <= Currency())
            row.set(C::BidCheck, Value(ReadinessWords::NoLimit));
        bool ok = false;
        int lead = parts.value(1).trimmed().toInt(&ok);
        // The cell is a qint16 and a negative lead has no meaning, so only 0 to 32767 is accepted.
        // Text such as "abc" logs the line and uses the default lead.
        if (!ok || lead < 0 || lead > 32767) {
            // Without its seconds a registration could never be bid on: it bids at the default instead.
            const int fallback = static_cast<int>(m_main.value(MainKeys::DefaultLeadSeconds).toLong());
            m_main.log(MainArea::now() + u' ' + keys.at(i)
                       + QStringLiteral(" > 設定時間「%1」が読み取れないため、%2秒前で入札します。")
                             .arg(parts.value(1).trimmed())
                             .arg(fallback));
            lead = fallback;
        }
        row.set(C::LeadSeconds, Value::integer(static_cast<qint16>(lead)));
        row.set(C::LeadSecondsText, Value(QString(QString::number(lead) + QStringLiteral("秒前"))));
        const int quantity = parts.value(2).trimmed().toInt(&ok);
        // A quantity that is not a number or does not fit a qint16 leaves the cell unset; no log
        // line is written.
        if (ok && quantity >= -32768 && quantity <= 32767)
            row.set(C::Quantity, Value::integer(static_cast<qint16>(quantity)));
        // The method is taken as written, without trimming.
        row.set(C::Method, Value(parts.size() > 3 ? parts.at(3) : BidMethods::OneShot));
        // The group is looked up case-folded in the one map read above; an auction with no group
        // gets an empty string.
        row.set(C::Group, Value(groups.value(keys.at(i).toCaseFolded()).trimmed()));
    }
    announce();
}

void AuctionRegistry::fillToolbarFromSelection(const QString& auctionId)
{
    LogicManagerBridge& lmb = m_main.lmb();
    // Both the main panel and the grouping list are told which auction is selected, including an
    // empty selection.
    for (const QString& area : {Areas::MainPanel, Areas::Grouping})
        lmb.sendData(PanelKeys::SelectedAuction, Value(auctionId), QString(), area);
    // No selection resets the toolbar: the item fields are emptied, the limit becomes Currency(),
    // the quantity and lead take the main defaults and the method becomes OneShot.
    if (auctionId.isEmpty()) {
        m_main.send(C::AuctionId, Value(QString()));
        emptyItemFields();
        m_main.send(C::Limit, Value(Currency()));
        m_main.send(C::Quantity, m_main.value(MainKeys::DefaultQuantity));
        m_main.send(C::LeadSeconds, m_main.value(MainKeys::DefaultLeadSeconds));
        m_main.send(C::Method, Value(BidMethods::OneShot));
        return;
    }
    m_main.send(C::AuctionId, Value(auctionId));
    // These fifteen cells are read from the row keyed by the ID. State, LimitText,
    // LeadSecondsText, BidCheck and Group stay in the list and are not sent.
    for (const QString& field : {C::Title,
                                 C::Seller,
                                 C::Price,
                                 C::HighestBidders,
                                 C::Offered,
                                 C::BidCount,
                                 C::StartPrice,
                                 C::BidUnit,
                                 C::AutoExtension,
                                 C::Reserve,
                                 C::EndTime,
                                 C::Limit,
                                 C::Quantity,
                                 C::LeadSeconds,
                                 C::Method}) {
        m_main.send(field, lmb.getListValue(PanelKeys::AuctionList, Value(field), Value(auctionId)));
    }
}

void AuctionRegistry::emptyItemFields()
{
    // Only the fields read from the site are reset: text fields to empty, money to Currency(),
    // counts to 0. Limit, lead, quantity and method keep their values.
    for (const QString& field : {C::Title, C::Seller, C::HighestBidders, C::AutoExtension, C::Reserve, C::EndTime})
        m_main.send(field, Value(QString()));
    for (const QString& field : {C::Price, C::StartPrice, C::BidUnit})
        m_main.send(field, Value(Currency()));
    for (const QString& field : {C::Offered, C::BidCount})
        m_main.send(field, Value::integer(0));
}

void AuctionRegistry::lookUpItemInfo()
{
    const QString id = m_main.text(C::AuctionId);
    if (id.isEmpty()) {
        emptyItemFields();
        return;
    }
    // Runs on by itself; the fields fill in when the site has answered.
    lookUp(m_main.lmb(), m_main.program(), id);
}

QCoro::Task<> AuctionRegistry::lookUp(LogicManagerBridge lmb, ProgramContext& program, QString id)
{
    // The windows and their logic may be gone by the time the site answers: then nothing is told.
    const QPointer<LogicManager> logic(lmb.LM);
    // The coroutine builds its own MainArea from the copied bridge, because the caller's MainArea
    // need not exist once the site answers.
    MainArea main(lmb, program);
    ItemInfoReader reader(program.session);
    // The callbacks capture locals by reference. This holds because the reader lives in the same
    // coroutine frame and stops calling once readItem has finished.
    reader.accessStart.subscribe([&](const QString& auction) {
        if (logic)
            program.access.begin(lmb, auction + QStringLiteral(" の情報取得中...  "));
    });
    reader.accessEnd.subscribe([&](const QString&) {
        if (logic)
            program.access.end(lmb);
    });
    reader.errorMessage.subscribe([&](const QString& auction, const QString&) {
        if (logic)
            main.log(MainArea::now() + QStringLiteral(" (エラー)") + auction
                     + QStringLiteral("情報取得 > 通信エラー(ページが取得できませんでした)"));
    });
    reader.itemRead.subscribe([&](const ItemInfo& info) {
        // A failed read delivers no title: the fields keep what they showed.
        if (!logic || info.title.isEmpty())
            return;
        main.send(C::Title, Value(info.title));
        main.send(C::Seller, Value(info.seller));
        main.send(C::Price, Value(info.price));
        main.send(C::HighestBidders, Value(info.highestBidders));
        main.send(C::Offered, Value::integer(info.quantity));
        main.send(C::BidCount, Value::integer(info.bids));
        main.send(C::StartPrice, Value(info.startPrice));
        main.send(C::BidUnit, Value(info.bidUnit));
        main.send(C::AutoExtension, Value(flagText(info.autoExtension)));
        main.send(C::Reserve, Value(flagText(info.reserveNotMet)));
        main.send(C::EndTime, Value(AuctionRules::timeText(info.computedEnd())));
    });
    // Awaiting keeps the frame, and with it the reader and its subscriptions, alive until the read
    // is over.
    co_await reader.readItem(id);
}

void AuctionRegistry::registerOrConfirmUpdate()
{
    auto list = m_main.auctionList();
    // An auction already in the list asks for a Yes/No confirmation first; a new one is saved at
    // once.
    if (list && rowOf(*list, m_main.text(C::AuctionId)) >= 0)
        m_main.msgBox(QStringLiteral("更新確認"),
                      MessageBoxButtons::YesNo,
                      QStringLiteral("更新の確認"),
                      QStringLiteral("選択された商品の設定を更新します。よろしいですか？"));
    else
        saveSettings();
}

void AuctionRegistry::saveSettings()
{
    auto list = m_main.auctionList();
    const QString id = m_main.text(C::AuctionId);
    if (!list || id.isEmpty())
        return;
    // The toolbar values are narrowed from long to int here, and to qint16 when store writes the
    // cells.
    const AuctionSettings settings{id,
                                   m_main.value(C::Limit).toCurrency(),
                                   static_cast<int>(m_main.value(C::LeadSeconds).toLong()),
                                   static_cast<int>(m_main.value(C::Quantity).toLong()),
                                   m_main.text(C::Method)};
    const int index = rowOf(*list, id);
    // A new auction has no row and so no group; the grouping rule then sees an empty group.
    const QString group = index < 0 ? QString() : RowCells(*list, index).text(C::Group);
    // The rule returns a refusal, with a title and text to show, or nothing when the settings may
    // be saved.
    if (const auto refusal = RegistrationRules::quantityOfGroupedAuction(settings.quantity, group)) {
        m_main.msgBox(QString(), MessageBoxButtons::Yes, refusal->title, refusal->text);
        return;
    }
    store(settings);
}

void AuctionRegistry::store(const AuctionSettings& settings)
{
    auto list = m_main.auctionList();
    if (!list || settings.auctionId.isEmpty())
        return;
    int index = rowOf(*list, settings.auctionId);
    // A new row starts with an empty group and then takes the same path as an existing row.
    if (index < 0) {
        list->addItem(Value(settings.auctionId));
        index = list->listCount() - 1;
        RowCells(*list, index).set(C::Group, Value(QString()));
    }
    RowCells row(*list, index);
    // A bid in flight goes on with the values it was handed; the row keeps its state and its bid until
    // the answer, so the change applies from then on and never brings a second bid for this moment.
    if (row.text(C::State) != AuctionRules::State::Bidding) {
        // Any state other than Bidding is cleared and BidFlag is set to 0, so a row that had
        // ended, for example, can be judged ready again.
        row.set(C::State, Value(QString()));
        row.set(C::BidFlag, Value::integer(0));
    }
    row.set(C::Limit, Value(settings.limit));
    row.set(C::LimitText, Value(AuctionRules::formatYen(settings.limit)));
    row.set(C::LeadSeconds, Value::integer(static_cast<qint16>(settings.leadSeconds)));
    row.set(C::LeadSecondsText, Value(QString(QString::number(settings.leadSeconds) + QStringLiteral("秒前"))));
    row.set(C::Quantity, Value::integer(static_cast<qint16>(settings.quantity)));
    row.set(C::Method, Value(settings.method));
    m_main.program().notices.forget(settings.auctionId);
    // The row is written to the settings file by index before readiness is recomputed and the
    // windows are told.
    m_main.writeRegistration(index);
    BidReadiness(m_main).registered(settings.auctionId);
    announce();
}

void AuctionRegistry::remove()
{
    deleteAuction(m_main.text(C::AuctionId));
}

bool AuctionRegistry::deleteAuction(const QString& auctionId)
{
    auto list = m_main.auctionList();
    const int index = list ? rowOf(*list, auctionId) : -1;
    if (index >= 0) {
        // Removes the row and then the auction's saved registration, watch record, notices and
        // readiness entry.
        list->deleteItem(index);
        m_main.removeRegistration(auctionId);
        m_main.program().watch.forget(auctionId);
        m_main.program().notices.forget(auctionId);
        BidReadiness(m_main).removed(auctionId);
        // The toolbar is cleared only when it was showing the auction just deleted.
        if (m_main.text(C::AuctionId) == auctionId)
            m_main.send(C::AuctionId, Value(QString()));
    }
    // The list is announced even when the ID was not found.
    announce();
    return index >= 0;
}

void AuctionRegistry::cleanEnded()
{
    auto list = m_main.auctionList();
    if (list) {
        // The sweep reads states from the original list by index and deletes rows from a copy by
        // ID, so the indices it walks never shift. The copy is made by an XML round trip.
        auto edited = std::make_shared<RowsetDocument>();
        edited->setValueXML(list->getResultValueXML());
        const QString toolbarId = m_main.text(C::AuctionId);
        // Walking backwards visits each row once, whatever the list's length.
        for (int index = list->listCount() - 1; index >= 0; --index) {
            const RowCells row(*list, index);
            const QString state = row.text(C::State);
            // Only rows whose state is Ended or Won are removed; every other row stays.
            if (state != AuctionRules::State::Ended && state != AuctionRules::State::Won)
                continue;
            const QString id = row.text(C::AuctionId);
            if (id == toolbarId)
                m_main.send(C::AuctionId, Value(QString()));
            m_main.removeRegistration(id);
            m_main.program().watch.forget(id);
            m_main.program().notices.forget(id);
            BidReadiness(m_main).removed(id);
            const int at = rowOf(*edited, id);
            if (at >= 0)
                edited->deleteItem(at);
        }
        // The copy replaces the whole list in one step, so the windows see a single change.
        m_main.lmb().setList(PanelKeys::AuctionList, Value(C::AuctionId), edited);
    }
    announce();
    // The completion box is shown even when there was no list to sweep.
    m_main.msgBox(QString(), QString(), QStringLiteral("掃除完了の確認"), QStringLiteral("掃除が完了しました。"));
}

void AuctionRegistry::importWatchList()
{
    // Nothing is read unless the user is signed in, and no message says so.
    if (m_main.text(MainKeys::LoginState) != LoginStates::SignedIn)
        return;
    // Runs on by itself; the rows come in page by page.
    readWatchList(m_main.lmb(), m_main.program());
}

QCoro::Task<> AuctionRegistry::readWatchList(LogicManagerBridge lmb, ProgramContext& program)
{
    // The windows and their logic may be gone by the time the site answers: then nothing is told.
    const QPointer<LogicManager> logic(lmb.LM);
    AuctionSession& session = program.session;
    // The Work object is built on the session and kept until the coroutine ends.
    const AuctionSession::Work work(session);
    MainArea main(lmb, program);
    AuctionRegistry registry(main);
    WatchListReader reader(session);
    // Records whether this read holds an open access, so that each begin it makes gets exactly one
    // end on the shared indicator.
    bool accessOpen = false;
    reader.getPageMessage.subscribe([&](qint16 page, qint16 last) {
        if (!logic)
            return;
        const QString status = QStringLiteral("ウォッチリスト取得(%1/%2)").arg(page).arg(last);
        // An access begins when this read has none open. A second page message before that page
        // completes only updates the status text, for example going from "1/3" to "2/3".
        if (!accessOpen)
            program.access.begin(lmb, status);
        else
            main.windowData(Areas::Main, MainKeys::StatusMessage, Value(status));
        accessOpen = true;
    });
    // endAccess can run more than once; after the first call accessOpen is false and nothing more
    // is sent.
    const auto endAccess = [&] {
        if (accessOpen && logic)
            program.access.end(lmb);
        // The flag is reset even when the logic is gone, so no end is sent later.
        accessOpen = false;
    };
    reader.getPageComplete.subscribe(endAccess);
    reader.getPageError.subscribe([&](const QString& text) {
        if (logic)
            main.log(QStringLiteral("ウォッチリスト取得エラー > ") + text);
    });
    reader.errorMessage.subscribe([&](const QString&) {
        if (logic)
            main.log(QStringLiteral("ウォッチリスト取得エラー > 通信エラー"));
    });
    reader.watchListItem.subscribe([&](const QString& id) {
        if (!logic)
            return;
        auto list = main.auctionList();
        // Only IDs not yet in the list are added, so a watched auction that is already registered
        // keeps its limit and other settings.
        if (list && rowOf(*list, id) < 0) {
            list->addItem(Value(id));
            RowCells row(*list, list->listCount() - 1);
            // The new row takes its lead seconds and its method from the toolbar's current fields,
            // not from the main defaults.
            const qint32 lead = main.value(C::LeadSeconds).toLong();
            row.set(C::Group, Value(QString()));
            row.set(C::State, Value(QString()));
            row.set(C::Limit, Value(Currency()));
            row.set(C::LimitText, Value(AuctionRules::formatYen(Currency())));
            row.set(C::LeadSeconds, Value::integer(static_cast<qint16>(lead)));
            row.set(C::LeadSecondsText, Value(QString(QString::number(lead) + QStringLiteral("秒前"))));
            row.set(C::Quantity, Value::integer(1));
            row.set(C::Method, main.value(C::Method));
            row.set(C::BidFlag, Value::integer(0));
            // Imported to watch: nothing is bid until the user gives a limit.
            row.set(C::BidCheck, Value(ReadinessWords::NoLimit));
            main.writeRegistration(row.row());
        }
        // The list is announced for every item read, including IDs that were already present.
        registry.announce();
    });
    // The reader uses and updates the session's cookie list in place.
    co_await reader.readWatchList(session.cookieJar());
    // Closes an access left open when the read stops before the page's completion event.
    endAccess();
}

} // namespace velmoro
