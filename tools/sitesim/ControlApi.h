/*
 * Declares the simulator's control endpoint: handle takes a request for the control host and
 * returns a JSON reply, reading and changing the site state, the staged faults and the request
 * record. The object holds those three by reference, so their owner must keep them alive for as
 * long as the object answers requests. A new scenario is handed to the reload callback rather than
 * applied here.
 */
#pragma once

#include "tools/sitesim/FaultInjector.h"
#include "tools/sitesim/HttpResponse.h"
#include "tools/sitesim/RequestRecord.h"
#include "tools/sitesim/ResponseFactory.h"
#include "tools/sitesim/SiteState.h"

#include <QJsonObject>

#include <functional>

namespace velmoro::sitesim {

// The simulator's own JSON interface on its reserved host: reads the record and the auctions' state,
// and changes scenario values and faults while the server runs.
class ControlApi
{
public:
    using Reload = std::function<void(const Scenario&)>;

    ControlApi(SiteState& state, FaultInjector& faults, RequestRecord& record, const QDateTime& now, Reload reload);

    HttpResponse handle(const HttpRequest& request);

    // Static and given the time explicitly, so it can turn an auction into JSON without a
    // ControlApi instance.
    static QJsonObject auctionJson(const Auction& auction, const QDateTime& now);

private:
    QJsonArray auctionList() const;
    QJsonArray faultList() const;
    HttpResponse stateJson() const;
    HttpResponse auction(const QString& id) const;
    HttpResponse patchAuction(const QString& id, const QJsonObject& patch);
    HttpResponse record(const HttpRequest& request) const;
    // Reply shape is {"faults": [...]}, one entry per staged fault from faultList.
    HttpResponse faultsJson() const
    {
        return ResponseFactory::json(QJsonObject{{QStringLiteral("faults"), faultList()}});
    }
    HttpResponse addFaults(const QJsonObject& body);
    HttpResponse patchAccount(const QString& id, const QJsonObject& patch);
    HttpResponse loadScenario(const QByteArray& body);
    HttpResponse setUpdate(const QJsonObject& body);
    HttpResponse setServerList(const QJsonObject& body);

    SiteState& m_state;
    FaultInjector& m_faults;
    RequestRecord& m_record;
    QDateTime m_now;
    // Called with the parsed scenario when one is loaded through the control host.
    Reload m_reload;
};

} // namespace velmoro::sitesim
