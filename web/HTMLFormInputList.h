#pragma once

#include <QByteArray>
#include <QString>

#include <deque>

namespace velmoro {

// A form field's value: text, or bytes given as they are (a file part of a multipart body).
struct FormValue
{
    QString text;
    QByteArray bytes;
    bool binary = false;

    static FormValue fromText(const QString& value) { return {value, {}, false}; }
    static FormValue fromBytes(const QByteArray& value) { return {{}, value, true}; }
};

struct FormInput
{
    QString formName;
    QString fieldName;
    FormValue value;
};

// The fields of a page's forms plus the values callers set, in the order they were added.
class HTMLFormInputList
{
public:
    // Empty names are ignored. A field name starting with "+" always appends (a field sent twice);
    // any other replaces the value of the first entry of that form and field.
    void pushInput(const QString& formName, const QString& fieldName, const FormValue& value);
    void pushInput(const QString& formName, const QString& fieldName, const QString& value)
    {
        pushInput(formName, fieldName, FormValue::fromText(value));
    }

    // The text of the first matching entry; "" when there is none or a name is empty.
    QString searchInput(const QString& formName, const QString& fieldName) const;

    // Takes the first entry out; an empty list gives an entry of empty texts.
    FormInput shiftInput();

    qsizetype count() const { return static_cast<qsizetype>(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }

    auto begin() const { return m_entries.cbegin(); }
    auto end() const { return m_entries.cend(); }

private:
    FormInput* find(const QString& formName, const QString& fieldName);

    std::deque<FormInput> m_entries;
};

} // namespace velmoro
