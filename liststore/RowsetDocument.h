#pragma once

#include "base/SharedList.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include <pugixml.hpp>

namespace velmoro {

// The program's table: rows with named, typed fields, held as a rowset document (an "s:Schema"
// declaring the fields, one "z:row" per row whose attributes are its non-empty cells). Lists travel
// between logic and windows as this document's text. Rows are indexed so that reading a cell by row
// position does not walk the document.
class RowsetDocument : public SharedList
{
public:
    // Field types of addField.
    enum FieldType { UI1 = 1, I2 = 2, Int = 3, R4 = 4, Float = 5, String = 6, LongString = 7, CurrencyField = 8 };

    RowsetDocument();
    ~RowsetDocument() override;

    bool errorFlag() const { return m_errorFlag; }
    void setErrorFlag(bool on) { m_errorFlag = on; }
    QString errorDescription() const { return m_errorDescription; }
    // Appends on a new line.
    void setErrorDescription(const QString& text);

    QString valueXML() const;
    void setValueXML(const QString& xml);
    QString getResultValueXML() override;

    velmoro::Value list(const velmoro::Value& field, int row) override;
    void setList(const velmoro::Value& field, int row, const velmoro::Value& value) override;
    int listCount() override { return m_errorFlag ? 0 : static_cast<int>(m_rows.size()); }
    int fieldCount() const { return static_cast<int>(m_fieldNames.size()); }
    int searchIndex(const velmoro::Value& field, const velmoro::Value& value) override;

    bool tabFix() const { return m_tabFix; }
    void setTabFix(bool on) { m_tabFix = on; }
    QString sort() const { return m_sort; }
    void setSort(const QString& spec) { m_sort = spec; }
    QString filter() const { return m_filter; }
    void setFilter(const QString& expression);

    void addItem(const velmoro::Value& firstField);
    void deleteItem(int row);
    void clear();
    void addField(const QString& name, int type, int stringSize = 50);
    QString getFieldName(int field) const;

    // The text of a store without fields and rows.
    static QString emptyDocumentText();
    // Shows "ValueXML: XML解析失敗-> …" to the user; the program installs its message box here.
    static void setMessageBoxHandler(std::function<void(const QString&)> handler);

private:
    struct Field
    {
        int position = -1; // 0-based, -1 when the field is not declared
        QByteArray name; // attribute name, UTF-8
        QString type; // type word, "" when unknown
    };

    Field resolveField(const velmoro::Value& field) const;
    Field resolveFieldUncached(const velmoro::Value& field) const;
    bool isNumericField(const QString& type) const { return !type.isEmpty() && type != u"string"; }
    static velmoro::Value convertFieldValue(const QString& type, const QString& text);
    void fail(const char* prefix, const QString& why);
    void reindexRows();
    void loadEmpty();
    pugi::xml_node dataElement(const pugi::xml_document& doc) const;
    pugi::xml_node appendElement(pugi::xml_node parent, const char* name);
    void removeRow(pugi::xml_node row);
    QString serialize(const pugi::xml_document& doc) const;
    static void showMessageBox(const QString& text);

    std::unique_ptr<pugi::xml_document> m_doc;
    std::vector<pugi::xml_node> m_rows;
    QStringList m_fieldNames;
    QStringList m_fieldTypes;
    // Field names already resolved: the countdown reads about ten cells of every row each second.
    mutable QHash<QString, Field> m_fieldCache;
    QString m_sort;
    QString m_filter;
    bool m_tabFix = true;
    bool m_errorFlag = false;
    QString m_errorDescription;
};

} // namespace velmoro
