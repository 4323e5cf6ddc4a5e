/*
 * Parses the filter language into a tree of Node values and evaluates that tree against pugixml
 * row elements. A recursive-descent Parser walks the text once with a single position and records
 * only the first error. RowFilter::parse moves the finished tree into a new RowFilter, and matches
 * evaluates it once per row. A comparison checks an attribute's raw text byte for byte against a
 * UTF-8 literal. A chain of the same operator is kept as one wide node.
 */
#include "RowFilter.h"

#include <pugixml.hpp>

#include <vector>

namespace velmoro {

struct RowFilter::Node
{
    // Not has exactly one child, And and Or have two or more, and the comparisons have none; the
    // comparisons use attribute and literal instead.
    enum class Kind { Equals, NotEquals, Not, And, Or } kind;
    QByteArray attribute; // UTF-8, for Equals / NotEquals
    QByteArray literal;
    std::vector<std::unique_ptr<Node>> children;

    bool eval(pugi::xml_node row) const
    {
        switch (kind) {
        case Kind::Equals:
        case Kind::NotEquals: {
            // A missing attribute satisfies neither comparison, as in XPath.
            const pugi::xml_attribute attr = row.attribute(attribute.constData());
            if (!attr)
                return false;
            // With @State='x' and a row where State is "y", the equality is false. Equals then
            // yields false and NotEquals yields true.
            return (literal == attr.value()) == (kind == Kind::Equals);
        }
        case Kind::Not:
            return !children.front()->eval(row);
        case Kind::And:
            for (const auto& c : children) {
                if (!c->eval(row))
                    return false;
            }
            return true;
        case Kind::Or:
            for (const auto& c : children) {
                if (c->eval(row))
                    return true;
            }
            return false;
        }
        // Reached only when kind holds none of the five enumerators.
        return false;
    }
};

namespace {

// Parentheses and not( nest by recursion; beyond this depth the text is refused rather than the stack
// exhausted. Filters written by the program nest a handful deep.
constexpr int MaxNesting = 64;

class Parser
{
public:
    explicit Parser(const QString& text)
        : m_text(text)
    {
    }

    std::unique_ptr<RowFilter::Node> parseAll(QString* error)
    {
        auto node = expression();
        skipBlanks();
        // Text left after a complete expression, as in "@a='1' )", is an error.
        if (node && m_pos != m_text.size())
            fail(QStringLiteral("unexpected text"));
        if (!m_error.isEmpty()) {
            *error = QStringLiteral("%1 at position %2 of \"%3\"").arg(m_error).arg(m_pos + 1).arg(m_text);
            return nullptr;
        }
        return node;
    }

private:
    using Node = RowFilter::Node;

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }
    bool accept(QStringView word)
    {
        skipBlanks();
        // The match is case-sensitive and needs no word boundary after it, so callers spell out
        // the space or parenthesis that must follow a keyword.
        if (!QStringView(m_text).mid(m_pos).startsWith(word))
            return false;
        m_pos += word.size();
        return true;
    }
    std::unique_ptr<Node> fail(const QString& why)
    {
        // Only the first failure is kept. Later failures raised while the recursion unwinds return
        // null without overwriting it.
        if (m_error.isEmpty())
            m_error = why;
        return nullptr;
    }

    std::unique_ptr<Node> expression()
    {
        auto left = term();
        while (left && m_error.isEmpty()) {
            const auto save = m_pos;
            Node::Kind kind;
            if (accept(u"and ") || accept(u"and("))
                kind = Node::Kind::And;
            else if (accept(u"or ") || accept(u"or("))
                kind = Node::Kind::Or;
            else
                break;
            // When the keyword was matched together with its "(", the position steps back so that
            // term sees the parenthesis and parses a group. For example, "@a='1' and(@b='2')"
            // works this way.
            if (m_text.at(m_pos - 1) == u'(')
                --m_pos;
            auto right = term();
            if (!right) {
                // The position goes back to before the operator and its leading blanks, so the
                // reported position points there.
                m_pos = save;
                return fail(QStringLiteral("missing operand"));
            }
            // "and" and "or" are associative: a chain grows one node wide instead of one level deep,
            // so evaluating and freeing a long chain stays flat.
            if (left->kind == kind) {
                left->children.push_back(std::move(right));
                continue;
            }
            // A different operator wraps everything parsed so far as its left child, so mixed
            // chains group from the left with no precedence. For example, "@a='1' or @b='2' and
            // @c='3'" becomes And(Or(a, b), c).
            auto joined = std::make_unique<Node>(Node{kind, {}, {}, {}});
            joined->children.push_back(std::move(left));
            joined->children.push_back(std::move(right));
            left = std::move(joined);
        }
        return left;
    }

    std::unique_ptr<Node> term()
    {
        // "not(" must be written with no blank before its parenthesis. A name without "@" fails
        // here.
        const bool opensNot = accept(u"not(");
        if (!opensNot && !accept(u"("))
            return accept(u"@") ? comparison() : fail(QStringLiteral("expected @name, not( or ("));
        // Only "(" and "not(" raise the depth. Comparisons add none, and and/or chains loop inside
        // expression rather than recurse.
        if (m_depth >= MaxNesting)
            return fail(QStringLiteral("nested too deeply"));
        ++m_depth;
        auto node = opensNot ? negation() : group();
        --m_depth;
        return node;
    }

    std::unique_ptr<Node> negation()
    {
        auto inner = expression();
        if (!inner || !accept(u")"))
            return fail(QStringLiteral("unclosed not("));
        auto node = std::make_unique<Node>(Node{Node::Kind::Not, {}, {}, {}});
        node->children.push_back(std::move(inner));
        return node;
    }

    std::unique_ptr<Node> group()
    {
        auto inner = expression();
        if (!inner || !accept(u")"))
            return fail(QStringLiteral("unclosed ("));
        return inner;
    }

    std::unique_ptr<Node> comparison()
    {
        const qsizetype start = m_pos;
        // The name runs up to a blank, "=", "!" or ")". So "@State = 'x'" yields State, and blanks
        // may stand before the operator.
        while (m_pos < m_text.size() && !m_text.at(m_pos).isSpace() && m_text.at(m_pos) != u'='
               && m_text.at(m_pos) != u'!' && m_text.at(m_pos) != u')')
            ++m_pos;
        const QString name = m_text.mid(start, m_pos - start);
        if (name.isEmpty())
            return fail(QStringLiteral("missing attribute name"));
        Node::Kind kind;
        if (accept(u"!="))
            kind = Node::Kind::NotEquals;
        else if (accept(u"="))
            kind = Node::Kind::Equals;
        else
            return fail(QStringLiteral("expected = or !="));
        skipBlanks();
        if (m_pos >= m_text.size() || (m_text.at(m_pos) != u'\'' && m_text.at(m_pos) != u'"'))
            return fail(QStringLiteral("expected a quoted string"));
        const QChar quote = m_text.at(m_pos++);
        // The literal ends at the next occurrence of the same quote, and there is no escape. A
        // literal can hold the other quote character but never its own.
        const qsizetype close = m_text.indexOf(quote, m_pos);
        if (close < 0)
            return fail(QStringLiteral("unclosed string"));
        // Name and literal are stored as UTF-8 so that eval compares them directly with pugixml's
        // char text.
        auto node = std::make_unique<Node>(Node{kind, name.toUtf8(), m_text.mid(m_pos, close - m_pos).toUtf8(), {}});
        m_pos = close + 1;
        return node;
    }

    // Holds a reference to the caller's text, so a Parser must not outlive the QString it was
    // given; parse keeps it alive for the whole call.
    const QString& m_text;
    qsizetype m_pos = 0;
    int m_depth = 0;
    QString m_error;
};

} // namespace

// These are defined here because Node is complete only in this file, and unique_ptr<Node> needs
// the complete type to destroy it.
RowFilter::RowFilter() = default;
RowFilter::~RowFilter() = default;
RowFilter::RowFilter(RowFilter&&) noexcept = default;
RowFilter& RowFilter::operator=(RowFilter&&) noexcept = default;

std::unique_ptr<RowFilter> RowFilter::parse(const QString& expression, QString* error)
{
    Parser parser(expression);
    // When the text is invalid, *error is written and null is returned, so error must point to a
    // QString whenever the text can fail.
    auto root = parser.parseAll(error);
    if (!root)
        return nullptr;
    auto filter = std::make_unique<RowFilter>();
    filter->m_root = std::move(root);
    return filter;
}

bool RowFilter::matches(pugi::xml_node row) const
{
    // A filter with no tree, such as a default-constructed or moved-from one, matches no row.
    return m_root && m_root->eval(row);
}

} // namespace velmoro
