#pragma once

#include "base/Currency.h"
#include "base/Decimal.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <variant>

namespace velmoro {

// Base of objects that travel inside a Value; shared by reference, freed with the last holder.
class SharedObject
{
public:
    virtual ~SharedObject() = default;
};
using ObjectRef = std::shared_ptr<SharedObject>;

// The dynamically typed value that the data bag, the keyed lists and the interface commands carry.
class Value
{
public:
    enum class Type {
        Empty,
        Null,
        Boolean,
        Byte,
        Integer,
        Long,
        Single,
        Double,
        Currency,
        Decimal,
        String,
        Date,
        Object
    };

    Value() = default; // the empty value
    Value(bool value);
    Value(qint32 value); // Long
    Value(double value);
    Value(velmoro::Currency value);
    Value(velmoro::Decimal value);
    Value(const QString& value);
    Value(const char16_t* value);
    Value(const QDateTime& value);
    Value(ObjectRef value);

    static Value null();
    static Value byte(quint8 value);
    static Value integer(qint16 value);
    static Value single(float value);
    // Converts text by a type name ("boolean", "long", "currency", …; any letter case); unknown names
    // and texts that do not convert give the empty value.
    static Value fromTypedText(const QString& typeName, const QString& text);

    Type type() const;
    // The type's name as the program's interface commands write it in lower case: "boolean", "long", …
    QString typeName() const;
    bool isEmpty() const { return type() == Type::Empty; }
    bool isNull() const { return type() == Type::Null; }
    bool isNumeric() const;

    // Text form: "True"/"False", shortest exact numbers, "YYYY/MM/DD hh:nn:ss" dates, "" for empty and null.
    QString toString() const;
    // Numeric conversions round half to even like the program's integer conversions; *ok reports
    // whether the value converts (text must be a number, the result must fit).
    qint32 toLong(bool* ok = nullptr) const;
    double toDouble(bool* ok = nullptr) const;
    velmoro::Currency toCurrency(bool* ok = nullptr) const;
    bool toBool(bool* ok = nullptr) const;
    QDateTime toDateTime() const;
    ObjectRef toObject() const;

    // Same type and same content.
    bool operator==(const Value& other) const;

private:
    struct EmptyTag
    {
        bool operator==(const EmptyTag&) const = default;
    };
    struct NullTag
    {
        bool operator==(const NullTag&) const = default;
    };
    struct ByteTag
    {
        quint8 v;
        bool operator==(const ByteTag&) const = default;
    };
    struct IntegerTag
    {
        qint16 v;
        bool operator==(const IntegerTag&) const = default;
    };
    using Storage = std::variant<EmptyTag,
                                 NullTag,
                                 bool,
                                 ByteTag,
                                 IntegerTag,
                                 qint32,
                                 float,
                                 double,
                                 velmoro::Currency,
                                 velmoro::Decimal,
                                 QString,
                                 QDateTime,
                                 ObjectRef>;

    explicit Value(Storage storage);
    std::optional<double> numeric() const;

    Storage m_data;
};

} // namespace velmoro
