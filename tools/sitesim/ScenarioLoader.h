#pragma once

#include "tools/sitesim/Parsed.h"
#include "tools/sitesim/Scenario.h"

#include <QJsonObject>

namespace velmoro::sitesim {

// Reads a scenario from its JSON text. Unknown keys and impossible values are errors, so that a typing
// mistake in a scenario shows instead of silently changing what a test runs against.
class ScenarioLoader
{
public:
    static Parsed<Scenario> fromFile(const QString& path);
    static Parsed<Scenario> fromJson(const QByteArray& json);
    static Parsed<Scenario> fromObject(const QJsonObject& json);

    static Parsed<UpdateSpec> update(const QJsonObject& json);
    static Parsed<RivalSpec> rival(const QJsonObject& json);
    // The "site" block (or a control change of it): the keys given change base.
    static Parsed<SiteTiming> timing(const QJsonObject& json, SiteTiming base);
    static QJsonObject timingJson(const SiteTiming& timing);
    static Parsed<AccountSpec> account(const QJsonObject& json);
    static Parsed<ClientSpec> client(const QJsonObject& json, const Scenario& scenario);
    // One auction entry; an entry with "count" above 1 stands for that many copies.
    static Parsed<QList<AuctionSpec>> auctions(const QJsonObject& json);
    static std::optional<MarkerStyle> markersFromName(const QString& name);
    static QString markersName(MarkerStyle markers);
};

} // namespace velmoro::sitesim
