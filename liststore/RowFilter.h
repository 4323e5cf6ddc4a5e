#pragma once

#include <QString>

#include <memory>

namespace pugi {
class xml_node;
}

namespace velmoro {

// A row predicate over attributes, read from the small expression language lists are filtered with:
//   expr := term (("and" | "or") term)*      term := "not(" expr ")" | "(" expr ")" | "@" name ("=" | "!=") literal
// Literals are quoted with ' or ". Rows are tested directly; the text is never pasted into a query.
class RowFilter
{
public:
    RowFilter();
    ~RowFilter();
    RowFilter(RowFilter&&) noexcept;
    RowFilter& operator=(RowFilter&&) noexcept;

    // nullptr and *error set when the expression is not of the language above.
    static std::unique_ptr<RowFilter> parse(const QString& expression, QString* error);

    bool matches(pugi::xml_node row) const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};

} // namespace velmoro
