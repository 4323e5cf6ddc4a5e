#include "PageFields.h"

#include "auction/PageText.h"
#include "auction/TagAnalyze.h"
#include "common/StringFunc.h"
#include "framework/Value.h"

#include <cmath>
#include <limits>
#include <optional>

namespace velmoro::PageFields {

namespace {

std::optional<double> number(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = Value(text).toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

template <typename Int>
Int toInteger(const QString& text)
{
    const auto d = number(text);
    if (!d)
        return -1;
    const double r = std::nearbyint(*d);
    if (r < std::numeric_limits<Int>::min() || r > std::numeric_limits<Int>::max())
        return 0;
    return static_cast<Int>(r);
}

} // namespace

QString Read(const PageText& page, std::initializer_list<MarkerPair> pairs)
{
    for (const auto& [start, end] : pairs) {
        const QString value = StringFunc::TrimSpaces(
            TagAnalyze::CutTag(TagAnalyze::CutoutPart(page, QString::fromUtf16(start), QString::fromUtf16(end))));
        if (!value.isEmpty())
            return value;
    }
    return {};
}

Currency ToCurrency(const QString& text)
{
    if (const auto c = Currency::parse(text))
        return *c;
    if (const auto d = number(text)) {
        if (const auto c = Currency::fromDouble(*d))
            return *c;
    }
    return Currency::fromYen(-1);
}

qint16 ToInt16(const QString& text)
{
    return toInteger<qint16>(text);
}

qint32 ToInt32(const QString& text)
{
    return toInteger<qint32>(text);
}

void AppendName(QString& list, const QString& name)
{
    if (!list.isEmpty() && !name.isEmpty())
        list += QStringLiteral(", ");
    list += name;
}

} // namespace velmoro::PageFields
