#pragma once

#include "base/KeywordValueTable.h"
#include "base/Value.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <unordered_map>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
struct xml_node_struct;
} // namespace pugi

namespace velmoro {

// The store through which logic classes and windows share values, addressed by (decision ID, area
// keyword, keyword, index key). Writes go to an "undecided" layer that mirrors the dotted area path;
// Commit moves an area's values one level up, a root area's into the "decided" layer. Reads return the
// deepest undecided value along the path, else the decided one, else the empty value.
// The whole bag is an XML document whose text other parts of the program exchange.
class DataBag : public QObject
{
    Q_OBJECT
public:
    struct Entry
    {
        QString keyword;
        QString indexKey;
        Value value;
    };

    explicit DataBag(QObject* parent = nullptr);
    ~DataBag() override;

    Value
    value(const QString& decisionId, const QString& areaKeyword, const QString& keyword, const QString& indexKey) const;
    void setValue(const QString& decisionId,
                  const QString& areaKeyword,
                  const QString& keyword,
                  const QString& indexKey,
                  const Value& value);

    bool commit(const QString& decisionId, const QString& areaKeyword);
    void deleteAreaKeyword(const QString& decisionId, const QString& areaKeyword);
    void clear(const QString& rootKeyword = {}, const QString& decisionId = {});

    QString exportDecidedXML(const QString& fromDecisionId,
                             const QString& fromRootKeyword,
                             const QString& toDecisionId = {},
                             const QString& toRootKeyword = {}) const;
    void importDecidedXML(const QString& toDecisionId,
                          const QString& loadXml,
                          const QString& toRootKeyword,
                          const QString& fromDecisionId = {},
                          const QString& fromRootKeyword = {});
    QString exportUndecidedXML(const QString& fromDecisionId,
                               const QString& fromRootKeyword,
                               const QString& toDecisionId = {},
                               const QString& toRootKeyword = {}) const;
    void importUndecidedXML(const QString& toDecisionId,
                            const QString& loadXml,
                            const QString& toRootKeyword,
                            const QString& fromDecisionId = {},
                            const QString& fromRootKeyword = {});

    // The complete current state of an area: decided values, then each undecided level in turn, a later
    // level's value replacing an earlier one in place. In merge order.
    std::vector<Entry> tellContents(const QString& decisionId, const QString& areaKeyword) const;
    // The distinct index keys of keyword along the same walk, first seen first.
    QStringList tellIndexKeys(const QString& decisionId, const QString& areaKeyword, const QString& keyword) const;

    bool eventEnabled() const { return m_eventEnabled; }
    void setEventEnabled(bool enabled) { m_eventEnabled = enabled; }
    bool errorFlag() const { return m_errorFlag; }
    QString errorDescription() const { return m_errorDescription; }
    // Assigning appends on a new line.
    void setErrorDescription(const QString& text);
    bool tabFix() const { return m_tabFix; }
    void setTabFix(bool on) { m_tabFix = on; }

    // The whole document as text, and as UTF-16LE bytes; assigning bytes that do not parse empties the bag.
    QString xml() const;
    QByteArray dataBagXML() const;
    void setDataBagXML(const QByteArray& utf16le);

    // The text of an empty bag.
    static QString emptyDocumentText();

Q_SIGNALS:
    void valueSet(const QString& decisionId,
                  const QString& areaKeyword,
                  const QString& keyword,
                  const QString& indexKey,
                  const velmoro::Value& value);
    void changed(const QString& decisionId,
                 const QString& areaKeyword,
                 const QString& keyword,
                 const QString& indexKey,
                 const velmoro::Value& value);
    void rootChanged(const QString& decisionId,
                     const QString& rootKeyword,
                     const QString& keyword,
                     const QString& indexKey,
                     const velmoro::Value& value);
    void loaded(const QString& decisionId,
                const QString& rootKeyword,
                const QString& keyword,
                const QString& indexKey,
                const velmoro::Value& value);

private:
    pugi::xml_node decidedRoot(const QString& decisionId, const QString& rootKeyword) const;
    pugi::xml_node undecidedRoot(const QString& decisionId, const QString& rootKeyword) const;
    // Undecided nodes of every level of the path that exist, from level 0 down; stops at the first gap.
    std::vector<pugi::xml_node> undecidedLevels(const QString& decisionId, const QStringList& segments) const;
    std::vector<pugi::xml_node> contentNodes(const QString& decisionId, const QString& areaKeyword) const;
    pugi::xml_node createNode(pugi::xml_node parent, const char* name, const QString& text);
    void createAttribute(pugi::xml_node element, const char* name, const QString& value);
    QString exportXml(pugi::xml_node stored, const QString& toDecisionId, const QString& toRootKeyword) const;
    bool importXml(pugi::xml_node layer,
                   const QString& toDecisionId,
                   const QString& loadXml,
                   const QString& toRootKeyword,
                   const QString& fromDecisionId,
                   const QString& fromRootKeyword,
                   bool notify);
    void reset();
    bool emitting() const { return m_eventEnabled; }
    // The keyword element of area with that index key; looked up through a per-area index that is
    // built on first use and dropped whenever elements are removed or replaced.
    pugi::xml_node findKeyword(pugi::xml_node area, const QString& keyword, const QString& indexKey) const;
    void noteKeyword(pugi::xml_node area, pugi::xml_node keyword, const QString& id, const QString& indexKey);
    void forgetIndex() const { m_keywordIndex.clear(); }

    std::unique_ptr<pugi::xml_document> m_doc;
    mutable std::unordered_map<pugi::xml_node_struct*, QHash<KeywordValueTable::Key, pugi::xml_node_struct*>>
        m_keywordIndex;
    bool m_eventEnabled = true;
    bool m_errorFlag = false;
    QString m_errorDescription;
    bool m_tabFix = false;
};

} // namespace velmoro
