/*
 * Converts fault kinds to and from their names and reads and writes faults as JSON. Both name
 * lookups scan the same kindNames table. Name matching ignores case, but kindName returns the
 * table's spelling, so a kind read back through toJson comes out as, for example, "status500"
 * whatever case was sent. fromJson checks the kind, count, location and skip before returning a
 * fault.
 */
#include "tools/sitesim/Fault.h"

#include <array>

namespace velmoro::sitesim {

namespace {

// One row of the name table, pairing a kind with its wire name.
struct KindName
{
    Fault::Kind kind;
    const char16_t* name;
};

// Lists each Kind once. A kind left out of this table gets an empty name from kindName, and
// fromJson can never produce it.
constexpr std::array<KindName, 8> kindNames{{
    {Fault::Kind::Delay, u"delay"},
    {Fault::Kind::Stall, u"stall"},
    {Fault::Kind::Empty, u"empty"},
    {Fault::Kind::Status500, u"status500"},
    {Fault::Kind::Close, u"close"},
    {Fault::Kind::RedirectLoop, u"redirectLoop"},
    {Fault::Kind::WrongCharset, u"wrongCharset"},
    {Fault::Kind::Redirect307, u"redirect307"},
}};

} // namespace

std::optional<Fault::Kind> Fault::kindFromName(const QString& name)
{
    for (const auto& entry : kindNames) {
        // Case-insensitive, so "REDIRECTLOOP" gives RedirectLoop. An empty name matches no row and
        // yields nullopt.
        if (name.compare(QStringView(entry.name), Qt::CaseInsensitive) == 0)
            return entry.kind;
    }
    return std::nullopt;
}

QString Fault::kindName(Kind kind)
{
    for (const auto& entry : kindNames) {
        if (entry.kind == kind)
            return QString::fromUtf16(entry.name);
    }
    // Reached only for a kind that has no row in the table.
    return {};
}

Parsed<Fault> Fault::fromJson(const QJsonObject& json)
{
    // A missing or non-string "kind" reads as an empty string, which no row matches, so the error
    // message quotes an empty kind.
    const auto kind = kindFromName(json.value(u"kind").toString());
    if (!kind)
        return Parsed<Fault>::fail(QStringLiteral("unknown fault kind \"%1\"").arg(json.value(u"kind").toString()));
    Fault fault;
    fault.kind = *kind;
    // Lowercased here because FaultInjector::take compares it with the request host lowercased.
    fault.host = json.value(u"host").toString().toLower();
    fault.path = json.value(u"path").toString();
    fault.ms = json.value(u"ms").toInt(0);
    // An absent count and a non-numeric count both become -1, meaning without end. A count of 0 is
    // rejected below, while any negative count is kept as without end.
    fault.remaining = json.contains(u"count") ? json.value(u"count").toInt(-1) : -1;
    if (fault.remaining == 0)
        return Parsed<Fault>::fail(QStringLiteral("a fault with count 0 would never fire"));
    fault.skip = json.value(u"skip").toInt(0);
    fault.location = json.value(u"location").toString();
    // The id is never read from JSON and stays 0 until FaultInjector::add assigns one.
    if (fault.kind == Kind::Redirect307 && fault.location.isEmpty())
        return Parsed<Fault>::fail(QStringLiteral("a redirect307 fault needs a location"));
    if (fault.skip < 0)
        return Parsed<Fault>::fail(QStringLiteral("a fault cannot skip a negative number of requests"));
    return Parsed<Fault>::ok(fault);
}

QJsonObject Fault::toJson() const
{
    // "count" carries the remaining hits, so a fault read back after hits shows the count left,
    // and -1 for without end.
    return {{u"id"_qs, id},
            {u"kind"_qs, kindName(kind)},
            {u"host"_qs, host},
            {u"path"_qs, path},
            {u"ms"_qs, ms},
            {u"count"_qs, remaining},
            {u"skip"_qs, skip},
            {u"location"_qs, location}};
}

} // namespace velmoro::sitesim
