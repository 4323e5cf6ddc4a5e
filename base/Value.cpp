#include "Value.h"

#include <cmath>
#include <limits>

namespace velmoro {

namespace {

// Joins one lambda per alternative into a single visitor for std::visit; the deduction guide below
// lets Overloaded{...} be written without template arguments.
template <class... Ts>
struct Overloaded : Ts...
{
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Numbers in text may carry "," grouping, as users and pages write prices.
std::optional<double> parseNumber(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Currency syntax is tried first. Only if Currency::parse rejects the text is every ','
    // removed wherever it stands, so grouping is not checked: "1,2,3" then reads as 123.
    if (const auto cur = Currency::parse(t))
        return cur->toDouble();
    t.remove(u',');
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

QString numberText(double value, int precision)
{
    // Zero gets its own text so that -0.0 prints "0" rather than "-0".
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', precision);
}

} // namespace

Value::Value(Storage storage)
    : m_data(std::move(storage))
{
}

Value::Value(bool value)
    : m_data(value)
{
}

Value::Value(qint32 value)
    : m_data(value)
{
}

Value::Value(double value)
    : m_data(value)
{
}

Value::Value(velmoro::Currency value)
    : m_data(value)
{
}

Value::Value(velmoro::Decimal value)
    : m_data(value)
{
}

Value::Value(const QString& value)
    : m_data(value)
{
}

Value::Value(const char16_t* value)
    : m_data(QString::fromUtf16(value))
{
}

Value::Value(const QDateTime& value)
    : m_data(value)
{
}

Value::Value(ObjectRef value)
    : m_data(std::move(value))
{
}

Value Value::null()
{
    return Value(Storage(NullTag{}));
}

Value Value::byte(quint8 value)
{
    return Value(Storage(ByteTag{value}));
}

Value Value::integer(qint16 value)
{
    return Value(Storage(IntegerTag{value}));
}

Value Value::single(float value)
{
    return Value(Storage(value));
}

Value Value::fromTypedText(const QString& typeName, const QString& text)
{
    // The type name is lowered once, so the comparisons below ignore letter case. The text is
    // converted through a string Value so that each branch reuses the instance conversions.
    const QString name = typeName.toLower();
    const Value source(text);
    bool ok = false;
    if (name == u"string" || name == u"variant")
        return source;
    if (name == u"null")
        return null();
    if (name == u"boolean") {
        const bool b = source.toBool(&ok);
        // Text that is neither True/False nor a number gives the empty value rather than False.
        return ok ? Value(b) : Value();
    }
    if (name == u"byte" || name == u"integer" || name == u"long") {
        // All three integer types go through toLong, so fractions are accepted and rounded half to
        // even ("2.5" gives 2). byte and integer then reject results outside their ranges; for
        // example, "300" as byte gives the empty value.
        const qint32 n = source.toLong(&ok);
        if (!ok)
            return {};
        if (name == u"byte")
            return n >= 0 && n <= 255 ? byte(static_cast<quint8>(n)) : Value();
        if (name == u"integer")
            return n >= -32768 && n <= 32767 ? integer(static_cast<qint16>(n)) : Value();
        return Value(n);
    }
    if (name == u"single" || name == u"double") {
        const double d = source.toDouble(&ok);
        if (!ok)
            return {};
        // A single is narrowed from the parsed double, so digits beyond float precision are
        // dropped without reporting a failure.
        return name == u"single" ? single(static_cast<float>(d)) : Value(d);
    }
    if (name == u"currency") {
        const Currency c = source.toCurrency(&ok);
        return ok ? Value(c) : Value();
    }
    if (name == u"decimal") {
        const auto d = Decimal::parse(QString(text).remove(u','));
        return d ? Value(*d) : Value();
    }
    return {};
}

Value::Type Value::type() const
{
    // Relies on Storage listing its alternatives in the same order as Type.
    return static_cast<Type>(m_data.index());
}

QString Value::typeName() const
{
    // Indexed by the variant index, so this array must keep Storage's alternative order.
    static const char16_t* const names[] = {u"empty",
                                            u"null",
                                            u"boolean",
                                            u"byte",
                                            u"integer",
                                            u"long",
                                            u"single",
                                            u"double",
                                            u"currency",
                                            u"decimal",
                                            u"string",
                                            u"date",
                                            u"object"};
    return QString::fromUtf16(names[m_data.index()]);
}

bool Value::isNumeric() const
{
    switch (type()) {
    case Type::Byte:
    case Type::Integer:
    case Type::Long:
    case Type::Single:
    case Type::Double:
    case Type::Currency:
    case Type::Decimal:
        return true;
    default:
        return false;
    }
}

QString Value::toString() const
{
    // Single prints with 7 significant digits and Double with 15, so 0.1f prints "0.1" instead of
    // the digits of its binary expansion.
    return std::visit(Overloaded{
                          [](EmptyTag) { return QString(); },
                          [](NullTag) { return QString(); },
                          [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); },
                          [](ByteTag b) { return QString::number(b.v); },
                          [](IntegerTag i) { return QString::number(i.v); },
                          [](qint32 l) { return QString::number(l); },
                          [](float f) { return numberText(f, 7); },
                          [](double d) { return numberText(d, 15); },
                          [](const Currency& c) { return c.toString(); },
                          [](const Decimal& d) { return d.toString(); },
                          [](const QString& s) { return s; },
                          [](const QDateTime& dt) { return dt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")); },
                          [](const ObjectRef&) { return QString(); },
                      },
                      m_data);
}

std::optional<double> Value::numeric() const
{
    return std::visit(Overloaded{
                          [](EmptyTag) -> std::optional<double> { return 0.0; },
                          [](NullTag) -> std::optional<double> { return std::nullopt; },
                          [](bool b) -> std::optional<double> { return b ? -1.0 : 0.0; },
                          [](ByteTag b) -> std::optional<double> { return b.v; },
                          [](IntegerTag i) -> std::optional<double> { return i.v; },
                          [](qint32 l) -> std::optional<double> { return l; },
                          [](float f) -> std::optional<double> { return f; },
                          [](double d) -> std::optional<double> { return d; },
                          [](const Currency& c) -> std::optional<double> { return c.toDouble(); },
                          [](const Decimal& d) -> std::optional<double> { return d.toDouble(); },
                          [](const QString& s) { return parseNumber(s); },
                          [](const QDateTime&) -> std::optional<double> { return std::nullopt; },
                          [](const ObjectRef&) -> std::optional<double> { return std::nullopt; },
                      },
                      m_data);
}

qint32 Value::toLong(bool* ok) const
{
    if (ok)
        *ok = false;
    std::optional<double> d;
    // Currency takes its whole units from roundedUnits() instead of from numeric()'s double.
    if (const auto* c = std::get_if<Currency>(&m_data)) {
        const qint64 units = c->roundedUnits();
        d = static_cast<double>(units);
    } else {
        d = numeric();
    }
    if (!d || !std::isfinite(*d))
        return 0;
    // nearbyint follows the current rounding mode, which defaults to nearest-even: 2.5 gives 2,
    // 3.5 gives 4 and -0.5 gives 0.
    const double r = std::nearbyint(*d); // half to even
    // An out-of-range result gives 0 with *ok false instead of a wrapped value; for example, 3e9
    // fails.
    if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
        return 0;
    if (ok)
        *ok = true;
    return static_cast<qint32>(r);
}

double Value::toDouble(bool* ok) const
{
    const auto d = numeric();
    if (ok)
        *ok = d.has_value();
    return d.value_or(0.0);
}

Currency Value::toCurrency(bool* ok) const
{
    // The exact routes come before any double: a stored Currency, then text through
    // Currency::parse, then a Decimal through its plain text form.
    if (ok)
        *ok = true;
    if (const auto* c = std::get_if<Currency>(&m_data))
        return *c;
    if (const auto* s = std::get_if<QString>(&m_data)) {
        if (const auto c = Currency::parse(*s))
            return *c;
    }
    if (const auto* dec = std::get_if<Decimal>(&m_data)) {
        if (const auto c = Currency::parse(dec->toString()))
            return *c;
    }
    // Text that Currency::parse rejected is not retried through numeric(), so comma-grouped text
    // that parseNumber would accept still fails here. Other types reach Currency::fromDouble
    // through a double.
    if (!std::holds_alternative<QString>(m_data)) {
        if (const auto d = numeric()) {
            if (const auto c = Currency::fromDouble(*d))
                return *c;
        }
    }
    if (ok)
        *ok = false;
    return {};
}

bool Value::toBool(bool* ok) const
{
    // "True" and "False" are matched in any case and with surrounding spaces before numbers are
    // tried, so "false" gives false with *ok true.
    if (ok)
        *ok = true;
    if (const auto* b = std::get_if<bool>(&m_data))
        return *b;
    if (const auto* s = std::get_if<QString>(&m_data)) {
        const QString t = s->trimmed();
        if (t.compare(u"True", Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(u"False", Qt::CaseInsensitive) == 0)
            return false;
    }
    const auto d = numeric();
    if (ok)
        *ok = d.has_value();
    // Any nonzero number is true. Non-numeric text, null, dates and objects give false with *ok
    // false.
    return d.value_or(0.0) != 0.0;
}

QDateTime Value::toDateTime() const
{
    if (const auto* dt = std::get_if<QDateTime>(&m_data))
        return *dt;
    // Only the exact format that toString writes is accepted; any other text gives an invalid
    // QDateTime.
    if (const auto* s = std::get_if<QString>(&m_data))
        return QDateTime::fromString(s->trimmed(), QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    return {};
}

ObjectRef Value::toObject() const
{
    if (const auto* o = std::get_if<ObjectRef>(&m_data))
        return *o;
    return {};
}

bool Value::operator==(const Value& other) const
{
    // Variant equality compares the index first, so Long 1 differs from Double 1.0, and Byte 1
    // differs from Integer 1.
    return m_data == other.m_data;
}

} // namespace velmoro
