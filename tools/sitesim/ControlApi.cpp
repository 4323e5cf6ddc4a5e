/*
 * Serves the simulator's JSON control surface. handle splits the percent-decoded path into a head
 * and an optional id, then dispatches by method and head. The handlers read or change the shared
 * SiteState, the fault list or the request record, or reload the whole scenario through the
 * callback. Reads report state as of m_now, fixed at construction. Patches apply their keys in
 * turn and answer with the changed object. Errors come back as JSON through
 * ResponseFactory::jsonError, with 404 for unknown targets.
 */
#include "tools/sitesim/ControlApi.h"

#include "tools/sitesim/FormFields.h"
#include "tools/sitesim/ResponseFactory.h"
#include "tools/sitesim/ScenarioLoader.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace velmoro::sitesim {

using namespace Qt::StringLiterals;

namespace {

// Each time is given twice: as epoch milliseconds and as text to whole seconds in the time's own
// zone.
QJsonObject timeJson(const QDateTime& when)
{
    return {{u"ms"_s, when.toMSecsSinceEpoch()}, {u"text"_s, when.toString(u"yyyy/MM/dd HH:mm:ss")}};
}

std::optional<QJsonObject> bodyObject(const QByteArray& body)
{
    // A blank body counts as an empty object, so GETs and bare POSTs pass. Any body that is not a
    // JSON object is refused before dispatch.
    if (body.trimmed().isEmpty())
        return QJsonObject();
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

ControlApi::ControlApi(
    SiteState& state, FaultInjector& faults, RequestRecord& record, const QDateTime& now, Reload reload)
    : m_state(state)
    , m_faults(faults)
    , m_record(record)
    , m_now(now)
    , m_reload(std::move(reload))
{
}

HttpResponse ControlApi::handle(const HttpRequest& request)
{
    // Decoded before splitting, so an encoded slash inside an id also splits. Empty segments are
    // skipped, so /auctions/ and /auctions mean the same.
    const QStringList parts
        = QString::fromUtf8(FormFields::percentDecode(request.path)).split(u'/', Qt::SkipEmptyParts);
    const QByteArray& method = request.method;
    const QString head = parts.value(0);
    const QString id = parts.value(1);
    // Handled before the body check because the scenario loader takes the raw body as a whole.
    if (method == "POST" && head == u"scenario" && parts.size() == 1)
        return loadScenario(request.body);
    const auto body = bodyObject(request.body);
    if (!body)
        return ResponseFactory::jsonError(u"the body must be a JSON object"_s);

    // An empty path is the same as GET /state.
    if (method == "GET" && (parts.isEmpty() || head == u"state"))
        return stateJson();
    // /auctions lists every auction; /auctions/ID answers one auction or a 404.
    if (method == "GET" && head == u"auctions")
        return parts.size() == 1 ? ResponseFactory::json(auctionList()) : auction(id);
    if (method == "POST" && head == u"auctions" && parts.size() == 2)
        return patchAuction(id, *body);
    if (method == "GET" && head == u"record")
        return record(request);
    if (method == "POST" && head == u"record" && id == u"clear")
        return ResponseFactory::json(QJsonObject{{u"cleared"_s, m_record.clear()}});
    if (method == "GET" && head == u"faults")
        return faultsJson();
    if (method == "POST" && head == u"faults" && parts.size() == 1)
        return addFaults(*body);
    // POST /faults/clear and DELETE /faults both empty the fault list and return it.
    if ((method == "POST" && head == u"faults" && id == u"clear")
        || (method == "DELETE" && head == u"faults" && parts.size() == 1)) {
        m_faults.clear();
        return faultsJson();
    }
    if (method == "DELETE" && head == u"faults" && parts.size() == 2) {
        // The id is read with toInt, so a non-numeric id is looked up as 0.
        if (!m_faults.remove(id.toInt()))
            return ResponseFactory::jsonError(u"no fault %1"_s.arg(id), 404);
        return faultsJson();
    }
    if (method == "POST" && head == u"sessions" && id == u"clear")
        return ResponseFactory::json(QJsonObject{{u"closed"_s, m_state.sessions.closeAll()}});
    if (method == "POST" && head == u"accounts" && parts.size() == 2)
        return patchAccount(id, *body);
    if (method == "GET" && head == u"site" && parts.size() == 1)
        return ResponseFactory::json(ScenarioLoader::timingJson(m_state.timing));
    if (method == "POST" && head == u"site" && parts.size() == 1) {
        // The body is read together with the current timing. On an error the timing is left as it
        // was.
        const auto timing = ScenarioLoader::timing(*body, m_state.timing);
        if (!timing)
            return ResponseFactory::jsonError(timing.error);
        m_state.timing = *timing.value;
        return ResponseFactory::json(ScenarioLoader::timingJson(m_state.timing));
    }
    if (method == "POST" && head == u"update")
        return setUpdate(*body);
    if (method == "POST" && head == u"serverlist")
        return setServerList(*body);
    return ResponseFactory::jsonError(
        u"no control %1 %2"_s.arg(QString::fromLatin1(method), QString::fromUtf8(request.path)), 404);
}

// Returns an auction's whole visible state. Price, minimum bid, leaders and winners are computed
// at the moment of the call. remainingSeconds uses the default Down rounding. endFractionMs is
// read from the actual end, not from the spec.
QJsonObject ControlApi::auctionJson(const Auction& auction, const QDateTime& now)
{
    const AuctionSpec& spec = auction.spec();
    QJsonArray bids;
    for (const BidRecord& bid : auction.history())
        bids.append(QJsonObject{{u"bidder"_s, bid.bidder},
                                {u"amount"_s, bid.amount},
                                {u"quantity"_s, bid.quantity},
                                {u"at"_s, timeJson(bid.at)},
                                {u"rival"_s, bid.rival}});
    return {{u"id"_s, spec.id},
            {u"title"_s, spec.title},
            {u"seller"_s, spec.seller},
            {u"encoding"_s, PageCharset::name(spec.encoding)},
            {u"markers"_s, ScenarioLoader::markersName(spec.markers)},
            {u"quantity"_s, spec.quantity},
            {u"startPrice"_s, spec.startPrice},
            {u"bidUnit"_s, spec.bidUnit},
            {u"reserve"_s, spec.reserve},
            {u"reserveMet"_s, auction.reserveMet()},
            {u"autoExtend"_s, spec.autoExtend},
            {u"price"_s, auction.currentPrice()},
            {u"minimumBid"_s, auction.minimumBid()},
            {u"start"_s, timeJson(auction.start())},
            {u"end"_s, timeJson(auction.end())},
            {u"remainingSeconds"_s, auction.remainingSeconds(now)},
            {u"endFractionMs"_s, auction.end().time().msec()},
            {u"extensions"_s, auction.extensions()},
            {u"closed"_s, auction.closed()},
            {u"bidCount"_s, auction.bidCount()},
            {u"highestBidders"_s, QJsonArray::fromStringList(auction.highestBidders())},
            {u"winners"_s, QJsonArray::fromStringList(auction.winners())},
            {u"restrictedBidders"_s, QJsonArray::fromStringList(spec.restrictedBidders)},
            {u"bidForm"_s, spec.bidForm},
            {u"firstFormChecksAmount"_s, spec.firstFormChecksAmount},
            {u"bids"_s, bids}};
}

// A full snapshot of the run. Sessions and recorded requests are given only as counts, and each
// account shows how many auctions it watches, not which ones.
HttpResponse ControlApi::stateJson() const
{
    QJsonArray accounts;
    for (const AccountSpec& account : m_state.house.accounts())
        accounts.append(QJsonObject{{u"id"_s, account.id},
                                    {u"mayBid"_s, account.mayBid},
                                    {u"reconfirm"_s, account.reconfirm},
                                    {u"watching"_s, account.watch.size()}});
    const HostNames& hosts = m_state.hosts.names();
    return ResponseFactory::json(QJsonObject{
        {u"scenario"_s, m_state.scenarioName},
        {u"now"_s, timeJson(m_now)},
        {u"startedAt"_s, timeJson(m_state.house.scenarioStart())},
        {u"hosts"_s,
         QJsonObject{{u"domain"_s, hosts.domain},
                     {u"auction"_s, hosts.auction},
                     {u"login"_s, hosts.login},
                     {u"pagePrefix"_s, hosts.pagePrefix},
                     {u"maker"_s, hosts.maker},
                     {u"update"_s, hosts.update},
                     {u"control"_s, hosts.control}}},
        {u"accounts"_s, accounts},
        {u"sessions"_s, m_state.sessions.sessionCount()},
        {u"site"_s, ScenarioLoader::timingJson(m_state.timing)},
        {u"auctions"_s, auctionList()},
        {u"faults"_s, faultList()},
        {u"recorded"_s, m_record.entries().size()},
    });
}

// Every auction in the house's order, each rendered as of m_now.
QJsonArray ControlApi::auctionList() const
{
    QJsonArray list;
    for (const auto& auction : m_state.house.auctions())
        list.append(auctionJson(*auction, m_now));
    return list;
}

HttpResponse ControlApi::auction(const QString& id) const
{
    const Auction* found = m_state.house.auction(id);
    if (!found)
        return ResponseFactory::jsonError(u"no auction %1"_s.arg(id), 404);
    return ResponseFactory::json(auctionJson(*found, m_now));
}

HttpResponse ControlApi::patchAuction(const QString& id, const QJsonObject& patch)
{
    Auction* auction = m_state.house.auction(id);
    if (!auction)
        return ResponseFactory::jsonError(u"no auction %1"_s.arg(id), 404);
    // Keys are applied one at a time in the object's key order. A refused key answers with an
    // error, but changes made by earlier keys stay in place.
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        const QString& key = it.key();
        const QJsonValue& value = it.value();
        if (key == u"endsIn") {
            // An auction given an end fraction keeps it; others end exactly endsIn from now.
            const QDateTime end = m_now.addSecs(value.toInteger());
            auction->setEnd(auction->spec().endFractionMs ? auction->endFrom(end) : end);
        } else if (key == u"endFractionMs" && value.toInt(-1) >= 0 && value.toInt(-1) <= 999) {
            auction->setEndFraction(value.toInt());
        } else if (key == u"autoExtend") {
            auction->setAutoExtend(value.toBool());
        } else if (key == u"reserve") {
            auction->setReserve(value.toInteger());
        } else if (key == u"title") {
            auction->setTitle(value.toString());
        } else if (key == u"bidUnit" && value.toInteger() > 0) {
            auction->setBidUnit(value.toInteger());
        } else if (key == u"restrictedBidders") {
            QStringList bidders;
            for (const QJsonValue& bidder : value.toArray())
                bidders.append(bidder.toString());
            auction->setRestrictedBidders(bidders);
        } else if (key == u"encoding" && PageCharset::fromName(value.toString())) {
            auction->setEncoding(*PageCharset::fromName(value.toString()));
        } else if (key == u"markers" && ScenarioLoader::markersFromName(value.toString())) {
            auction->setMarkers(*ScenarioLoader::markersFromName(value.toString()));
        } else if (key == u"bidForm" && value.isBool()) {
            auction->setBidForm(value.toBool());
        } else if (key == u"confirmAction") {
            auction->setConfirmAction(value.toString());
        } else if (key == u"firstFormChecksAmount" && value.isBool()) {
            auction->setFirstFormChecksAmount(value.toBool());
        } else if (key == u"renamed" && value.isObject()) {
            QHash<QString, QString> renamed;
            const QJsonObject names = value.toObject();
            for (auto name = names.begin(); name != names.end(); ++name)
                renamed.insert(name.key(), name.value().toString());
            auction->setRenamed(renamed);
        } else if (key == u"rival") {
            const auto rival = ScenarioLoader::rival(value.toObject());
            if (!rival)
                return ResponseFactory::jsonError(rival.error);
            auction->addRival(*rival.value);
        } else if (key == u"bid") {
            const QJsonObject bid = value.toObject();
            // The bid is placed as a rival bid at now with the given max, and its quantity
            // defaults to 1. Outbid still counts as taken because the bid enters the standings.
            const auto outcome = auction->placeBid(bid.value(u"bidder").toString(),
                                                   bid.value(u"max").toInteger(),
                                                   bid.value(u"quantity").toInt(1),
                                                   m_now,
                                                   true);
            if (outcome == Auction::BidOutcome::TooLow || outcome == Auction::BidOutcome::BadQuantity
                || outcome == Auction::BidOutcome::Ended)
                return ResponseFactory::jsonError(u"the bid was not taken"_s, 409);
        } else {
            return ResponseFactory::jsonError(u"cannot change \"%1\" to that value"_s.arg(key));
        }
    }
    // Runs after every key, so a moved end, a new rival or a bid is settled at now before
    // answering; this can close the auction.
    auction->advanceTo(m_now);
    return ResponseFactory::json(auctionJson(*auction, m_now));
}

HttpResponse ControlApi::record(const HttpRequest& request) const
{
    const FormFields query = FormFields::parse(request.query, PageEncoding::Utf8);
    // since is 0 when it is absent or not a number.
    const qint64 since = query.value(u"since"_s).toLongLong();
    const QJsonArray entries = m_record.toJson(since, query.value(u"path"_s));
    // last is the newest recorded seq whatever the path filter, or since itself when nothing is
    // recorded, so a poller can pass it back as the next since.
    const qint64 last = m_record.entries().isEmpty() ? since : m_record.entries().last().seq;
    return ResponseFactory::json(QJsonObject{{u"entries"_s, entries}, {u"last"_s, last}});
}

QJsonArray ControlApi::faultList() const
{
    QJsonArray list;
    for (const Fault& fault : m_faults.faults())
        list.append(fault.toJson());
    return list;
}

HttpResponse ControlApi::addFaults(const QJsonObject& body)
{
    // Accepts either an object holding a "faults" array or one fault object. All entries are
    // parsed before any is added, so one bad entry adds none.
    const QJsonArray items = body.contains(u"faults") ? body.value(u"faults").toArray() : QJsonArray{body};
    QList<Fault> parsed;
    for (const QJsonValue& item : items) {
        const auto fault = Fault::fromJson(item.toObject());
        if (!fault)
            return ResponseFactory::jsonError(fault.error);
        parsed.append(*fault.value);
    }
    QJsonArray ids;
    // The ids are the ones add assigns, in the order the faults were given.
    for (const Fault& fault : parsed)
        ids.append(m_faults.add(fault));
    return ResponseFactory::json(QJsonObject{{u"ids"_s, ids}});
}

HttpResponse ControlApi::patchAccount(const QString& id, const QJsonObject& patch)
{
    AccountSpec* account = m_state.house.account(id);
    if (!account)
        return ResponseFactory::jsonError(u"no account %1"_s.arg(id), 404);
    // A refused key answers with an error, but changes from earlier keys stay applied.
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        if (it.key() == u"password")
            account->password = it.value().toString();
        else if (it.key() == u"mayBid")
            account->mayBid = it.value().toBool();
        else if (it.key() == u"reconfirm")
            account->reconfirm = it.value().toBool();
        else
            return ResponseFactory::jsonError(u"cannot change \"%1\""_s.arg(it.key()));
    }
    return ResponseFactory::json(
        QJsonObject{{u"id"_s, account->id}, {u"mayBid"_s, account->mayBid}, {u"reconfirm"_s, account->reconfirm}});
}

HttpResponse ControlApi::loadScenario(const QByteArray& body)
{
    const auto scenario = ScenarioLoader::fromJson(body);
    if (!scenario)
        return ResponseFactory::jsonError(scenario.error);
    // Only a scenario that parsed reaches the reload callback; a bad one leaves the current run
    // unchanged.
    m_reload(*scenario.value);
    return ResponseFactory::json(QJsonObject{{u"loaded"_s, scenario.value->name}});
}

HttpResponse ControlApi::setUpdate(const QJsonObject& body)
{
    const auto update = ScenarioLoader::update(body);
    if (!update)
        return ResponseFactory::jsonError(update.error);
    m_state.maker.setUpdate(*update.value);
    // Answers with the update information text that the maker now serves for the update host.
    return ResponseFactory::bytes(m_state.maker.updateInfo(u"http://"_s + m_state.hosts.names().update),
                                  "text/plain; charset=utf-8");
}

HttpResponse ControlApi::setServerList(const QJsonObject& body)
{
    // A missing or non-string text sets an empty server list.
    m_state.maker.setServerList(body.value(u"text").toString());
    return ResponseFactory::text(m_state.maker.serverList());
}

} // namespace velmoro::sitesim
