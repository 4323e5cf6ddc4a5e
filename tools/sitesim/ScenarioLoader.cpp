/*
 * Reads a scenario from a JSON file or from JSON text into a Scenario, checking each object's keys
 * against a fixed list and each value against its range, and stopping at the first problem with a
 * Parsed error that says where it was found. fromObject reads the sections in an order that lets
 * later ones refer to earlier ones: auctions come before accounts, whose watch lists name auction
 * IDs, and accounts come before the client section, whose account must exist. Auctions with a
 * count are expanded here into numbered copies.
 */
#include "tools/sitesim/ScenarioLoader.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace velmoro::sitesim {

using namespace Qt::StringLiterals;

namespace {

// The first key of json that is not allowed, as an error text; empty when all are known.
QString unknownKey(const QJsonObject& json, const QStringList& allowed, const QString& where)
{
    // QJsonObject iterates in key order, so when there are several unknown keys the alphabetically
    // first one is reported.
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!allowed.contains(it.key()))
            return u"%1: unknown key \"%2\""_s.arg(where, it.key());
    }
    return {};
}

// A value that is not an array gives an empty list, and items that are not strings become empty
// strings.
QStringList stringList(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        list.append(item.toString());
    return list;
}

Parsed<PageEncoding> encodingOf(const QJsonValue& value, PageEncoding fallback, const QString& where)
{
    // Only a missing key falls back; null or a non-string value reads as an empty name and is
    // reported as unknown.
    if (value.isUndefined())
        return Parsed<PageEncoding>::ok(fallback);
    const auto encoding = PageCharset::fromName(value.toString());
    if (!encoding)
        return Parsed<PageEncoding>::fail(u"%1: unknown encoding \"%2\""_s.arg(where, value.toString()));
    return Parsed<PageEncoding>::ok(*encoding);
}

// A missing "hosts" object arrives as an empty one, so every host keeps the default that HostNames
// gives it.
Parsed<HostNames> hostsOf(const QJsonObject& json)
{
    if (QString error
        = unknownKey(json,
                     {u"domain"_s, u"auction"_s, u"login"_s, u"pagePrefix"_s, u"maker"_s, u"update"_s, u"control"_s},
                     u"hosts"_s);
        !error.isEmpty())
        return Parsed<HostNames>::fail(error);
    HostNames hosts;
    // Each JSON key is paired with the HostNames member it sets, so one loop covers all seven
    // keys.
    for (const auto& [key, field] : {std::pair{u"domain"_s, &HostNames::domain},
                                     std::pair{u"auction"_s, &HostNames::auction},
                                     std::pair{u"login"_s, &HostNames::login},
                                     std::pair{u"pagePrefix"_s, &HostNames::pagePrefix},
                                     std::pair{u"maker"_s, &HostNames::maker},
                                     std::pair{u"update"_s, &HostNames::update},
                                     std::pair{u"control"_s, &HostNames::control}}) {
        // Host names are lowercased; a key that is present with a non-string value sets that host
        // to an empty string.
        if (json.contains(key))
            hosts.*field = json.value(key).toString().toLower();
    }
    return Parsed<HostNames>::ok(hosts);
}

// "#" in a pattern becomes the copy's number, zero-padded to the width of the count (at least 3).
QString numbered(QString pattern, int index, int count)
{
    // The width is the digit count of count but never below 3: count 5 turns "lot#" into "lot001"
    // to "lot005", and count 1200 gives "lot0001" onward. Every "#" in the pattern is replaced.
    const int width = std::max(3, static_cast<int>(QString::number(count).size()));
    return pattern.replace(u'#', u"%1"_s.arg(index, width, 10, QLatin1Char('0')));
}

} // namespace

Parsed<Scenario> ScenarioLoader::fromFile(const QString& path)
{
    QFile file(path);
    // Errors from opening the file and from parsing it both begin with the path, so the message
    // shows which file failed.
    if (!file.open(QIODevice::ReadOnly))
        return Parsed<Scenario>::fail(u"cannot read scenario %1: %2"_s.arg(path, file.errorString()));
    Parsed<Scenario> parsed = fromJson(file.readAll());
    if (!parsed)
        parsed.error = path + u": "_s + parsed.error;
    return parsed;
}

Parsed<Scenario> ScenarioLoader::fromJson(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // The offset is the position in the input where parsing stopped.
    if (error.error != QJsonParseError::NoError)
        return Parsed<Scenario>::fail(u"JSON error at offset %1: %2"_s.arg(error.offset).arg(error.errorString()));
    // Valid JSON that is an array or a plain value is refused.
    if (!document.isObject())
        return Parsed<Scenario>::fail(u"a scenario is a JSON object"_s);
    return fromObject(document.object());
}

Parsed<Scenario> ScenarioLoader::fromObject(const QJsonObject& json)
{
    // "description" is accepted but never read here.
    if (QString error = unknownKey(json,
                                   {u"name"_s,
                                    u"description"_s,
                                    u"hosts"_s,
                                    u"encodings"_s,
                                    u"serverList"_s,
                                    u"accounts"_s,
                                    u"auctions"_s,
                                    u"update"_s,
                                    u"faults"_s,
                                    u"client"_s,
                                    u"site"_s},
                                   u"scenario"_s);
        !error.isEmpty())
        return Parsed<Scenario>::fail(error);
    Scenario scenario;
    // A missing name becomes "unnamed"; a missing serverList stays empty, which Scenario takes to
    // mean the built-in table.
    scenario.name = json.value(u"name").toString(u"unnamed"_s);
    scenario.serverList = json.value(u"serverList").toString();
    const auto hosts = hostsOf(json.value(u"hosts").toObject());
    if (!hosts)
        return Parsed<Scenario>::fail(hosts.error);
    scenario.hosts = *hosts.value;
    // Site timing starts from SiteTiming's defaults, and only the keys present in "site" change
    // them.
    const auto site = timing(json.value(u"site").toObject(), {});
    if (!site)
        return Parsed<Scenario>::fail(site.error);
    scenario.timing = *site.value;

    const QJsonObject encodings = json.value(u"encodings").toObject();
    const auto login = encodingOf(encodings.value(u"login"), PageEncoding::ShiftJis, u"encodings.login"_s);
    const auto auctionHost = encodingOf(encodings.value(u"auction"), PageEncoding::EucJp, u"encodings.auction"_s);
    // When both encodings are bad, only the login error is reported.
    if (!login || !auctionHost)
        return Parsed<Scenario>::fail(login ? auctionHost.error : login.error);
    scenario.loginEncoding = *login.value;
    scenario.auctionHostEncoding = *auctionHost.value;

    // copies maps each id as written, possibly with "#", to the IDs it expanded to; ids holds
    // every expanded ID, so a duplicate is caught among plain auctions and copies alike.
    QHash<QString, QStringList> copies;
    QSet<QString> ids;
    for (const QJsonValue& item : json.value(u"auctions").toArray()) {
        const auto parsed = auctions(item.toObject());
        if (!parsed)
            return Parsed<Scenario>::fail(parsed.error);
        for (const AuctionSpec& spec : *parsed.value) {
            if (ids.contains(spec.id))
                return Parsed<Scenario>::fail(u"auction %1 is given twice"_s.arg(spec.id));
            ids.insert(spec.id);
            // For a single auction the written id and the expanded one are the same, so it maps to
            // itself.
            copies[item.toObject().value(u"id").toString()].append(spec.id);
        }
        scenario.auctions.append(*parsed.value);
    }
    for (const QJsonValue& item : json.value(u"accounts").toArray()) {
        auto parsed = account(item.toObject());
        if (!parsed)
            return Parsed<Scenario>::fail(parsed.error);
        QStringList watch;
        // A watch entry may name a pattern or one expanded ID: with "lot#" expanded to three
        // copies, "lot#" adds lot001 to lot003, while "lot002" adds only itself.
        for (const QString& id : std::as_const(parsed.value->watch)) {
            if (!copies.contains(id) && !ids.contains(id))
                return Parsed<Scenario>::fail(u"account %1 watches unknown auction %2"_s.arg(parsed.value->id, id));
            watch.append(copies.value(id, {id}));
        }
        parsed.value->watch = watch;
        scenario.accounts.append(*parsed.value);
    }
    // Without an "update" key the scenario keeps UpdateSpec's defaults, including the "test"
    // signature and the 30-day expiry.
    if (json.contains(u"update")) {
        const auto parsed = update(json.value(u"update").toObject());
        if (!parsed)
            return Parsed<Scenario>::fail(parsed.error);
        scenario.update = *parsed.value;
    }
    for (const QJsonValue& item : json.value(u"faults").toArray()) {
        const auto parsed = Fault::fromJson(item.toObject());
        if (!parsed)
            return Parsed<Scenario>::fail(u"faults: "_s + parsed.error);
        scenario.faults.append(*parsed.value);
    }
    if (json.contains(u"client")) {
        const auto parsed = client(json.value(u"client").toObject(), scenario);
        if (!parsed)
            return Parsed<Scenario>::fail(u"client: "_s + parsed.error);
        scenario.client = *parsed.value;
    }
    return Parsed<Scenario>::ok(scenario);
}

Parsed<ClientSpec> ScenarioLoader::client(const QJsonObject& json, const Scenario& scenario)
{
    if (QString error = unknownKey(json, {u"account"_s, u"register"_s, u"groups"_s, u"groupCounts"_s}, u"client"_s);
        !error.isEmpty())
        return Parsed<ClientSpec>::fail(error);
    ClientSpec client;
    client.account = json.value(u"account").toString();
    // An empty account means none and skips the check; any other value must equal an account id
    // exactly.
    if (!client.account.isEmpty()
        && std::none_of(scenario.accounts.cbegin(), scenario.accounts.cend(), [&](const AccountSpec& a) {
               return a.id == client.account;
           }))
        return Parsed<ClientSpec>::fail(u"unknown account "_s + client.account);
    // Entries come out in key order, not in written order, because QJsonObject keeps its keys
    // sorted; whole numbers are written as decimal text and other non-string values as empty
    // strings.
    const auto pairs = [](const QJsonValue& value) {
        QList<QPair<QString, QString>> list;
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            list.append(
                {it.key(), it.value().isDouble() ? QString::number(it.value().toInt()) : it.value().toString()});
        return list;
    };
    // Registrations keep the order they are written in: the program loads them in file order.
    for (const QJsonValue& item : json.value(u"register").toArray()) {
        const QJsonArray entry = item.toArray();
        // Each item must be a two-element array of strings; an item that is not an array reads as
        // empty and fails here as well.
        if (entry.size() != 2 || !entry.at(0).isString() || !entry.at(1).isString())
            return Parsed<ClientSpec>::fail(
                u"register holds [\"auction ID\", \"limit,seconds,quantity,method,\"] pairs"_s);
        client.registrations.append({entry.at(0).toString(), entry.at(1).toString()});
    }
    client.groups = pairs(json.value(u"groups"));
    client.groupCounts = pairs(json.value(u"groupCounts"));
    return Parsed<ClientSpec>::ok(client);
}

Parsed<AccountSpec> ScenarioLoader::account(const QJsonObject& json)
{
    if (QString error
        = unknownKey(json, {u"id"_s, u"password"_s, u"mayBid"_s, u"reconfirm"_s, u"watch"_s}, u"account"_s);
        !error.isEmpty())
        return Parsed<AccountSpec>::fail(error);
    AccountSpec account;
    account.id = json.value(u"id").toString();
    account.password = json.value(u"password").toString();
    // mayBid defaults to true and reconfirm to false; a missing password stays empty.
    account.mayBid = json.value(u"mayBid").toBool(true);
    account.reconfirm = json.value(u"reconfirm").toBool(false);
    account.watch = stringList(json.value(u"watch"));
    // The id is checked after the fields are read, so an unknown key is reported before a missing
    // id.
    if (account.id.isEmpty())
        return Parsed<AccountSpec>::fail(u"an account needs an id"_s);
    return Parsed<AccountSpec>::ok(account);
}

Parsed<QList<AuctionSpec>> ScenarioLoader::auctions(const QJsonObject& json)
{
    using Result = Parsed<QList<AuctionSpec>>;
    // The error prefix uses the id as written, "#" included, because the copies do not exist yet.
    const QString where = u"auction %1"_s.arg(json.value(u"id").toString());
    if (QString error = unknownKey(json,
                                   {u"id"_s,
                                    u"title"_s,
                                    u"seller"_s,
                                    u"startPrice"_s,
                                    u"bidUnit"_s,
                                    u"quantity"_s,
                                    u"startsIn"_s,
                                    u"endsIn"_s,
                                    u"autoExtend"_s,
                                    u"reserve"_s,
                                    u"encoding"_s,
                                    u"markers"_s,
                                    u"restrictedBidders"_s,
                                    u"rivals"_s,
                                    u"count"_s,
                                    u"spacing"_s,
                                    u"endFractionMs"_s},
                                   where);
        !error.isEmpty())
        return Result::fail(error);
    // Fallbacks come from AuctionSpec's member defaults; bidForm, renamed, firstFormChecksAmount
    // and confirmAction are not accepted keys, so every loaded auction keeps their defaults.
    AuctionSpec spec;
    spec.id = json.value(u"id").toString();
    // The default title contains the id, so with id "lot#" it also holds a "#" and is numbered:
    // copy 2 of 3 is titled "出品物 lot002".
    spec.title = json.value(u"title").toString(u"出品物 "_s + spec.id);
    spec.seller = json.value(u"seller").toString(spec.seller);
    spec.startPrice = json.value(u"startPrice").toInteger(spec.startPrice);
    spec.bidUnit = json.value(u"bidUnit").toInteger(spec.bidUnit);
    spec.quantity = json.value(u"quantity").toInt(spec.quantity);
    spec.startsIn = json.value(u"startsIn").toInteger(spec.startsIn);
    spec.endsIn = json.value(u"endsIn").toInteger(spec.endsIn);
    spec.autoExtend = json.value(u"autoExtend").toBool(spec.autoExtend);
    if (json.contains(u"endFractionMs")) {
        // A non-integer value reads as -1 and fails the range check just like an out-of-range one.
        const int fraction = json.value(u"endFractionMs").toInt(-1);
        if (fraction < 0 || fraction > 999)
            return Result::fail(where + u": endFractionMs must lie in 0 to 999"_s);
        spec.endFractionMs = fraction;
    }
    spec.reserve = json.value(u"reserve").toInteger(0);
    spec.restrictedBidders = stringList(json.value(u"restrictedBidders"));
    const auto encoding = encodingOf(json.value(u"encoding"), PageEncoding::ShiftJis, where);
    if (!encoding)
        return Result::fail(encoding.error);
    spec.encoding = *encoding.value;
    // A missing or non-string markers value reads as "font"; the name is matched
    // case-insensitively.
    const auto markers = markersFromName(json.value(u"markers").toString(u"font"_s));
    if (!markers)
        return Result::fail(where + u": markers must be \"font\" or \"td\""_s);
    spec.markers = *markers;
    for (const QJsonValue& item : json.value(u"rivals").toArray()) {
        const auto parsed = rival(item.toObject());
        if (!parsed)
            return Result::fail(where + u": "_s + parsed.error);
        spec.rivals.append(*parsed.value);
    }
    if (spec.id.isEmpty())
        return Result::fail(u"an auction needs an id"_s);
    // These checks run on the template before it is copied, so they hold for every copy.
    if (spec.startPrice < 0 || spec.bidUnit <= 0 || spec.quantity < 1 || spec.reserve < 0)
        return Result::fail(where + u": prices and the bid unit must not be negative, quantity at least 1"_s);
    // An end equal to the start is refused as well.
    if (spec.endsIn <= spec.startsIn)
        return Result::fail(where + u": endsIn must come after startsIn"_s);

    const int count = json.value(u"count").toInt(1);
    const qint64 spacing = json.value(u"spacing").toInteger(60);
    // A count below 1 is refused with the same message.
    if (count < 1 || (count > 1 && !spec.id.contains(u'#')))
        return Result::fail(where + u": count above 1 needs a \"#\" in the id"_s);
    // A single auction keeps its id unchanged, even one that contains "#".
    if (count == 1)
        return Result::ok({spec});
    QList<AuctionSpec> list;
    for (int i = 1; i <= count; ++i) {
        AuctionSpec copy = spec;
        copy.id = numbered(spec.id, i, count);
        copy.title = numbered(spec.title, i, count);
        // Copies differ only in id, title and end: startsIn is shared and endsIn grows by spacing
        // each time, so endsIn 600 with the default spacing of 60 gives 600, 660 and 720 for three
        // copies.
        copy.endsIn = spec.endsIn + (i - 1) * spacing;
        list.append(copy);
    }
    return Result::ok(list);
}

Parsed<RivalSpec> ScenarioLoader::rival(const QJsonObject& json)
{
    if (QString error = unknownKey(json, {u"bidder"_s, u"max"_s, u"quantity"_s, u"at"_s, u"beforeEnd"_s}, u"rival"_s);
        !error.isEmpty())
        return Parsed<RivalSpec>::fail(error);
    RivalSpec rival;
    rival.bidder = json.value(u"bidder").toString();
    rival.max = json.value(u"max").toInteger(0);
    rival.quantity = json.value(u"quantity").toInt(1);
    // A present "at" or "beforeEnd" that is not a number reads as 0.
    if (json.contains(u"at"))
        rival.at = json.value(u"at").toInteger();
    if (json.contains(u"beforeEnd"))
        rival.beforeEnd = json.value(u"beforeEnd").toInteger();
    // A max of 0, which is also what a missing or non-number value reads as, fails this check.
    if (rival.bidder.isEmpty() || rival.max <= 0 || rival.quantity < 1)
        return Parsed<RivalSpec>::fail(u"a rival needs a bidder, a max above 0 and a quantity of at least 1"_s);
    // Giving both or neither is refused, so exactly one of the two timing fields is set.
    if (rival.at.has_value() == rival.beforeEnd.has_value())
        return Parsed<RivalSpec>::fail(u"rival %1 needs exactly one of \"at\" and \"beforeEnd\""_s.arg(rival.bidder));
    return Parsed<RivalSpec>::ok(rival);
}

Parsed<UpdateSpec> ScenarioLoader::update(const QJsonObject& json)
{
    if (QString error
        = unknownKey(json, {u"releases"_s, u"extraLines"_s, u"signature"_s, u"tamper"_s, u"expiresIn"_s}, u"update"_s);
        !error.isEmpty())
        return Parsed<UpdateSpec>::fail(error);
    UpdateSpec update;
    update.extraLines = stringList(json.value(u"extraLines"));
    update.signature = json.value(u"signature").toString(u"test"_s);
    // The names must match exactly, letter case included.
    if (update.signature != u"test" && update.signature != u"other" && update.signature != u"none")
        return Parsed<UpdateSpec>::fail(u"signature must be \"test\", \"other\" or \"none\""_s);
    update.tamper = json.value(u"tamper").toBool(false);
    if (json.contains(u"expiresIn"))
        update.expiresIn = json.value(u"expiresIn").toInteger();
    for (const QJsonValue& item : json.value(u"releases").toArray()) {
        const QJsonObject object = item.toObject();
        if (QString error = unknownKey(object, {u"version"_s, u"program"_s, u"files"_s}, u"release"_s);
            !error.isEmpty())
            return Parsed<UpdateSpec>::fail(error);
        // The program line may be empty; only the version is required.
        ReleaseSpec release{object.value(u"version").toString(), object.value(u"program").toString(), {}};
        if (release.version.isEmpty())
            return Parsed<UpdateSpec>::fail(u"a release needs a version"_s);
        for (const QJsonValue& fileItem : object.value(u"files").toArray()) {
            const QJsonObject fileJson = fileItem.toObject();
            if (QString error = unknownKey(fileJson,
                                           {u"name"_s,
                                            u"content"_s,
                                            u"contentBase64"_s,
                                            u"sha256"_s,
                                            u"url"_s,
                                            u"status"_s,
                                            u"length"_s,
                                            u"path"_s,
                                            u"redirect"_s},
                                           u"file"_s);
                !error.isEmpty())
                return Parsed<UpdateSpec>::fail(error);
            UpdateFileSpec file;
            file.name = fileJson.value(u"name").toString();
            // contentBase64 takes precedence when both keys are given; plain content is stored as
            // its UTF-8 bytes.
            file.content = fileJson.contains(u"contentBase64")
                ? QByteArray::fromBase64(fileJson.value(u"contentBase64").toString().toLatin1())
                : fileJson.value(u"content").toString().toUtf8();
            // sha256 defaults to "auto"; any other text is stored as given and is not checked
            // here.
            file.sha256 = fileJson.value(u"sha256").toString(u"auto"_s);
            file.url = fileJson.value(u"url").toString();
            file.status = fileJson.value(u"status").toInt(200);
            // length stays unset when absent, so the stated length falls back to the content's
            // own.
            if (fileJson.contains(u"length"))
                file.length = fileJson.value(u"length").toInteger();
            file.path = fileJson.value(u"path").toString();
            file.redirect = fileJson.value(u"redirect").toString();
            // Either a name or a url alone is enough.
            if (file.name.isEmpty() && file.url.isEmpty())
                return Parsed<UpdateSpec>::fail(u"a file of release %1 needs a name or a url"_s.arg(release.version));
            release.files.append(file);
        }
        update.releases.append(release);
    }
    return Parsed<UpdateSpec>::ok(update);
}

// base is the starting timing: keys absent from json leave its values as they are, so a partial
// "site" object can be applied over existing timing.
Parsed<SiteTiming> ScenarioLoader::timing(const QJsonObject& json, SiteTiming base)
{
    using Result = Parsed<SiteTiming>;
    if (QString error = unknownKey(
            json, {u"remainingRounding"_s, u"endSeconds"_s, u"oneWayDelayMs"_s, u"endFractionMs"_s}, u"site"_s);
        !error.isEmpty())
        return Result::fail(error);
    if (json.contains(u"remainingRounding")) {
        // The value must be exactly "down" or "up", in lowercase.
        const QString rounding = json.value(u"remainingRounding").toString();
        if (rounding != u"down" && rounding != u"up")
            return Result::fail(u"site: remainingRounding must be \"down\" or \"up\""_s);
        base.rounding = rounding == u"up" ? RemainingRounding::Up : RemainingRounding::Down;
    }
    if (json.contains(u"endSeconds")) {
        if (!json.value(u"endSeconds").isBool())
            return Result::fail(u"site: endSeconds must be true or false"_s);
        base.endSeconds = json.value(u"endSeconds").toBool();
    }
    if (json.contains(u"oneWayDelayMs")) {
        // A non-integer value reads as -1 and falls outside the 0 to 60000 range.
        const int delay = json.value(u"oneWayDelayMs").toInt(-1);
        if (delay < 0 || delay > 60000)
            return Result::fail(u"site: oneWayDelayMs must lie in 0 to 60000"_s);
        base.oneWayDelayMs = delay;
    }
    if (json.contains(u"endFractionMs")) {
        const int fraction = json.value(u"endFractionMs").toInt(-1);
        if (fraction < 0 || fraction > 999)
            return Result::fail(u"site: endFractionMs must lie in 0 to 999"_s);
        base.endFractionMs = fraction;
    }
    return Result::ok(base);
}

QJsonObject ScenarioLoader::timingJson(const SiteTiming& timing)
{
    // Writes all four keys in the forms timing() accepts, so passing the result back through
    // timing() gives the same values.
    return {{u"remainingRounding"_s, timing.rounding == RemainingRounding::Up ? u"up"_s : u"down"_s},
            {u"endSeconds"_s, timing.endSeconds},
            {u"oneWayDelayMs"_s, timing.oneWayDelayMs},
            {u"endFractionMs"_s, timing.endFractionMs}};
}

std::optional<MarkerStyle> ScenarioLoader::markersFromName(const QString& name)
{
    if (name.compare(u"font", Qt::CaseInsensitive) == 0)
        return MarkerStyle::Font;
    if (name.compare(u"td", Qt::CaseInsensitive) == 0)
        return MarkerStyle::Td;
    return std::nullopt;
}

QString ScenarioLoader::markersName(MarkerStyle markers)
{
    // Anything other than Font is named "td", the inverse of markersFromName.
    return markers == MarkerStyle::Font ? u"font"_s : u"td"_s;
}

} // namespace velmoro::sitesim
