/*
 * Keeps form entries in a deque in the order they were added. pushInput either appends or
 * overwrites the first entry with the same form and field, searchInput reads the first match, and
 * shiftInput hands entries out from the front to the encoders.
 */
#include "web/HTMLFormInputList.h"

#include <algorithm>

namespace velmoro {

void HTMLFormInputList::pushInput(const QString& formName, const QString& fieldName, const FormValue& value)
{
    if (formName.isEmpty() || fieldName.isEmpty())
        return;
    if (fieldName.startsWith(u'+')) {
        // A lone "+" names nothing and is dropped.
        const QString name = fieldName.mid(1);
        if (!name.isEmpty())
            m_entries.push_back({formName, name, value});
        return;
    }
    // Only the first match is replaced; copies appended through "+" after it keep their values.
    if (FormInput* existing = find(formName, fieldName)) {
        existing->value = value;
        return;
    }
    m_entries.push_back({formName, fieldName, value});
}

QString HTMLFormInputList::searchInput(const QString& formName, const QString& fieldName) const
{
    if (formName.isEmpty() || fieldName.isEmpty())
        return {};
    const auto it = std::find_if(m_entries.cbegin(), m_entries.cend(), [&](const FormInput& e) {
        return e.formName == formName && e.fieldName == fieldName;
    });
    if (it == m_entries.cend())
        return {};
    // Bytes are widened one per character, so a binary value reads back as Latin-1 text.
    return it->value.binary ? QString::fromLatin1(it->value.bytes) : it->value.text;
}

FormInput HTMLFormInputList::shiftInput()
{
    // An empty list yields a default FormInput: empty names and an empty text value.
    if (m_entries.empty())
        return {};
    FormInput first = std::move(m_entries.front());
    m_entries.pop_front();
    return first;
}

FormInput* HTMLFormInputList::find(const QString& formName, const QString& fieldName)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const FormInput& e) {
        return e.formName == formName && e.fieldName == fieldName;
    });
    return it == m_entries.end() ? nullptr : &*it;
}

} // namespace velmoro
