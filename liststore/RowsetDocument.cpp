/*
 * Keeps a table as a rowset XML document in pugixml, and reads and writes its cells through a row
 * index and a field list. setValueXML or loadEmpty replaces the document, then rebuilds the field
 * names and types from the schema and the vector of row nodes. list, setList and searchIndex
 * resolve a field by position or name through a cache, then touch one row's attributes. addItem,
 * deleteItem, clear and addField edit the document and keep the index in step. Once the error flag
 * is set, every reader and editor returns at once; getResultValueXML filters and sorts a copy and
 * leaves the stored rows as they are.
 */
#include "RowsetDocument.h"

#include "common/SequentialReplace.h"
#include "liststore/RowFilter.h"
#include "liststore/RowSort.h"

#include <QLoggingCategory>

#include <cstring>
#include <sstream>

namespace velmoro {

Q_LOGGING_CATEGORY(lcList, "velmoro.list")

namespace {

// Whitespace between elements is kept as written; the store lays out what it creates itself.
constexpr unsigned ParseFlags = (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_eol;
// Raw output adds no indentation, so the only layout is the whitespace text nodes kept by parsing
// or added while the tab fix is on.
constexpr unsigned FormatFlags = pugi::format_raw | pugi::format_no_declaration | pugi::format_attribute_single_quote;
constexpr char CrLf[] = "\r\n";

// A function-local static: one handler shared by every store, empty until setMessageBoxHandler is
// called.
std::function<void(const QString&)>& messageBoxHandler()
{
    static std::function<void(const QString&)> handler;
    return handler;
}

// Only a text node made of spaces, tabs, CR and LF counts; an empty text node counts as blank too.
bool isBlankText(pugi::xml_node node)
{
    if (node.type() != pugi::node_pcdata)
        return false;
    for (const char* p = node.value(); *p; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            return false;
    }
    return true;
}

// Text that reads as a number, as a cell of a numeric field must.
bool readsAsNumber(const Value& value)
{
    // Numbers and booleans pass as they are; a string must be non-blank and convert to a double,
    // so "12" passes while "" or "abc" does not.
    if (value.isNumeric() || value.type() == Value::Type::Boolean)
        return true;
    if (value.type() != Value::Type::String || value.toString().trimmed().isEmpty())
        return false;
    bool ok = false;
    value.toDouble(&ok);
    return ok;
}

} // namespace

// Starts from the empty template so the store can be used before any setValueXML.
RowsetDocument::RowsetDocument()
    : m_doc(std::make_unique<pugi::xml_document>())
{
    loadEmpty();
}

RowsetDocument::~RowsetDocument() = default;

QString RowsetDocument::emptyDocumentText()
{
    return QStringLiteral(
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
        "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>\r\n"
        "<s:Schema id='RowsetSchema'>\r\n"
        "<s:ElementType name='row' content='eltOnly' rs:updatable='true'>\r\n"
        "<s:extends type='rs:rowbase'/>\r\n"
        "</s:ElementType>\r\n"
        "</s:Schema>\r\n"
        "<rs:data>\r\n"
        "</rs:data>\r\n"
        "</xml>");
}

void RowsetDocument::setMessageBoxHandler(std::function<void(const QString&)> handler)
{
    messageBoxHandler() = std::move(handler);
}

void RowsetDocument::showMessageBox(const QString& text)
{
    // The log gets at most 500 characters; the handler, when installed, gets the whole text.
    qCWarning(lcList).noquote() << text.left(500);
    if (messageBoxHandler())
        messageBoxHandler()(text);
}

void RowsetDocument::setErrorDescription(const QString& text)
{
    // Messages pile up, each on its own CR LF line, until the caller reads or replaces them.
    m_errorDescription = m_errorDescription.isEmpty() ? text : m_errorDescription + QStringLiteral("\r\n") + text;
}

void RowsetDocument::fail(const char* prefix, const QString& why)
{
    // Marks the store inert and records the message behind its prefix, e.g. "Filter: " followed by
    // the filter parser's reason.
    m_errorFlag = true;
    setErrorDescription(QString::fromUtf8(prefix) + why);
    qCWarning(lcList).noquote() << prefix << why;
}

void RowsetDocument::loadEmpty()
{
    // Reloads the fixed template, then empties the field lists and cache; reindexRows finds no
    // z:row in it.
    m_doc->load_string(emptyDocumentText().toUtf8().constData(), ParseFlags);
    m_fieldNames.clear();
    m_fieldTypes.clear();
    m_fieldCache.clear();
    reindexRows();
}

pugi::xml_node RowsetDocument::dataElement(const pugi::xml_document& doc) const
{
    // Gives a null node when either element is missing, and every row walk then finds nothing.
    return doc.child("xml").child("rs:data");
}

void RowsetDocument::reindexRows()
{
    m_rows.clear();
    // Only z:row elements enter the index; the whitespace text between them is skipped, so index i
    // is the i-th row.
    for (pugi::xml_node row = dataElement(*m_doc).child("z:row"); row; row = row.next_sibling("z:row"))
        m_rows.push_back(row);
}

pugi::xml_node RowsetDocument::appendElement(pugi::xml_node parent, const char* name)
{
    pugi::xml_node node = parent.append_child(name);
    // With the tab fix on, a CR LF text node follows each created element so that element ends its
    // own line.
    if (node && m_tabFix)
        parent.append_child(pugi::node_pcdata).set_value(CrLf);
    return node;
}

void RowsetDocument::removeRow(pugi::xml_node row)
{
    pugi::xml_node parent = row.parent();
    // Take the row's own line break along, so deletions leave no blank lines.
    const pugi::xml_node after = row.next_sibling();
    if (after && isBlankText(after))
        parent.remove_child(after);
    parent.remove_child(row);
}

QString RowsetDocument::serialize(const pugi::xml_document& doc) const
{
    std::ostringstream out;
    // Saved with no indent string, then read back from UTF-8 into a QString.
    doc.save(out, "", FormatFlags, pugi::encoding_utf8);
    return QString::fromStdString(out.str());
}

QString RowsetDocument::valueXML() const
{
    if (m_errorFlag)
        return {};
    return serialize(*m_doc);
}

void RowsetDocument::setValueXML(const QString& xml)
{
    // After a failure the store ignores new text too, so one bad load keeps it inert.
    if (m_errorFlag)
        return;
    m_fieldNames.clear();
    m_fieldTypes.clear();
    m_fieldCache.clear();
    m_rows.clear();
    // An empty text means the empty template, not a parse error.
    if (xml.isEmpty()) {
        loadEmpty();
        return;
    }
    // Parsed into a new document, so a failed parse never replaces the current one.
    auto parsed = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result = parsed->load_string(xml.toUtf8().constData(), ParseFlags);
    // Well-formed XML without a root "xml" element is refused as well.
    if (!result || !parsed->child("xml")) {
        const QString text = QStringLiteral("ValueXML: XML解析失敗-> \r\n") + xml;
        showMessageBox(text);
        m_errorFlag = true;
        setErrorDescription(text);
        return;
    }
    m_doc = std::move(parsed);
    // Fields are declared by position; gaps read as "<n>Undefine".
    for (pugi::xml_node type : m_doc->child("xml").child("s:Schema").children()) {
        if (qstrcmp(type.name(), "s:ElementType") != 0)
            continue;
        for (pugi::xml_node attr : type.children("s:AttributeType")) {
            const pugi::xml_attribute number = attr.attribute("rs:number");
            if (!number)
                continue;
            const int n = number.as_int();
            // Numbers outside 1..255 are ignored; 255 is also addField's limit.
            if (n < 1 || n > 255)
                continue;
            // Pads up to position n-1: with fields numbered 1 and 3, position 1 holds "2Undefine"
            // until some declaration fills it.
            while (m_fieldNames.size() < n) {
                const QString undefined = QString::number(m_fieldNames.size() + 1) + QStringLiteral("Undefine");
                m_fieldNames.append(undefined);
                m_fieldTypes.append(undefined);
            }
            const pugi::xml_attribute name = attr.attribute("name");
            // The type comes from the attribute type's first element child, so any whitespace text
            // before it is skipped.
            const pugi::xml_node datatype = attr.first_child().type() == pugi::node_element
                ? attr.first_child()
                : attr.find_child([](pugi::xml_node c) { return c.type() == pugi::node_element; });
            const pugi::xml_attribute dtType = datatype.attribute("dt:type");
            m_fieldNames[n - 1]
                = name ? QString::fromUtf8(name.value()) : QString::number(n) + QStringLiteral("Undefine");
            m_fieldTypes[n - 1]
                = dtType ? QString::fromUtf8(dtType.value()) : QString::number(n) + QStringLiteral("Undefine");
        }
    }
    // Rows are indexed only after the new document is in place.
    reindexRows();
}

void RowsetDocument::setFilter(const QString& expression)
{
    m_filter = expression;
}

RowsetDocument::Field RowsetDocument::resolveField(const Value& field) const
{
    // Only string keys are cached; numeric Values are resolved on every call.
    if (field.type() != Value::Type::String)
        return resolveFieldUncached(field);
    const QString key = field.toString();
    auto found = m_fieldCache.constFind(key);
    if (found == m_fieldCache.cend()) // a copy of its own: the name may borrow the caller's characters
        found = m_fieldCache.insert(QString(key.constData(), key.size()), resolveFieldUncached(field));
    return *found;
}

RowsetDocument::Field RowsetDocument::resolveFieldUncached(const Value& field) const
{
    Field f;
    // A string that reads as an integer after trimming is taken as a 0-based position, so "2" and
    // " 2 " both mean the third field.
    bool numeric = field.isNumeric();
    int position = 0;
    if (!numeric && field.type() == Value::Type::String) {
        bool ok = false;
        position = field.toString().trimmed().toInt(&ok);
        numeric = ok;
    } else if (numeric) {
        position = field.toLong();
    }
    if (numeric) {
        // An out-of-range position leaves position -1, which list, setList and searchIndex treat
        // as no field.
        if (position < 0 || position >= m_fieldNames.size())
            return f;
        f.position = position;
        f.name = m_fieldNames.at(position).toUtf8();
        f.type = m_fieldTypes.at(position);
        return f;
    }
    const QString name = field.toString();
    f.name = name.toUtf8();
    // An undeclared name keeps its UTF-8 name with position -2 and an empty type, so setList can
    // still write its attribute, while list gets no converter for it.
    f.position = static_cast<int>(m_fieldNames.indexOf(name));
    if (f.position >= 0)
        f.type = m_fieldTypes.at(f.position);
    else
        f.position = -2; // a name, but not a declared field
    return f;
}

Value RowsetDocument::convertFieldValue(const QString& type, const QString& text)
{
    bool ok = false;
    // A failed conversion gives a null Value, and so does any other type word, including "" and
    // "<n>Undefine".
    if (type == u"ui1" || type == u"i2" || type == u"int") {
        const qint32 n = Value(text).toLong(&ok);
        return ok ? Value(n) : Value();
    }
    if (type == u"r4" || type == u"float") {
        const double d = Value(text).toDouble(&ok);
        return ok ? Value(d) : Value();
    }
    if (type == u"string")
        return Value(text);
    // i8 is read as a currency amount.
    if (type == u"i8") {
        const Currency c = Value(text).toCurrency(&ok);
        return ok ? Value(c) : Value();
    }
    return {};
}

Value RowsetDocument::list(const Value& field, int row)
{
    // Out-of-range rows and an inert store give a null Value rather than failing.
    if (m_errorFlag || row < 0 || row >= static_cast<int>(m_rows.size()))
        return {};
    const Field f = resolveField(field);
    if (f.position == -1)
        return {};
    // An absent attribute is an empty cell.
    const pugi::xml_attribute attr = m_rows[static_cast<size_t>(row)].attribute(f.name.constData());
    if (!attr)
        return {};
    QString text = QString::fromUtf8(attr.value());
    // Line feeds in the stored text come back as CR LF; the byte search skips the replace for text
    // that has none.
    if (std::strchr(attr.value(), '\n'))
        text = SequentialReplace::replaceText(text, QStringLiteral("\n"), QStringLiteral("\r\n"));
    return convertFieldValue(f.type, text);
}

void RowsetDocument::setList(const Value& field, int row, const Value& value)
{
    if (m_errorFlag || row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    const Field f = resolveField(field);
    if (f.position == -1)
        return;
    pugi::xml_node node = m_rows[static_cast<size_t>(row)];
    // Null counts as the empty string.
    const Value v = value.isNull() ? Value(QString()) : value;
    // Empty values remove the attribute, so empty cells are never stored. A numeric field also
    // drops its cell when the value does not read as a number: "abc" written to an int field
    // removes the attribute.
    if (v.isEmpty() || (isNumericField(f.type) && !readsAsNumber(v))) {
        node.remove_attribute(f.name.constData());
        return;
    }
    pugi::xml_attribute attr = node.attribute(f.name.constData());
    // Created at the end of the row's attribute list when the cell was empty.
    if (!attr)
        attr = node.append_attribute(f.name.constData());
    if (!attr || !attr.set_value(v.toString().toUtf8().constData()))
        fail("CreateAttribute: ", QStringLiteral("cannot write field ") + QString::fromUtf8(f.name));
}

int RowsetDocument::searchIndex(const Value& field, const Value& value)
{
    // An inert store finds nothing: reporting row 0 would point callers at an unrelated row.
    if (m_errorFlag)
        return -1;
    const Field f = resolveField(field);
    if (f.position == -1)
        return -1;
    // Matching is byte for byte on the stored text and the first row wins; a row without the
    // attribute never matches, not even an empty search value.
    const QByteArray wanted = (value.isNull() ? QString() : value.toString()).toUtf8();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const pugi::xml_attribute attr = m_rows[i].attribute(f.name.constData());
        if (attr && wanted == attr.value())
            return static_cast<int>(i);
    }
    return -1;
}

void RowsetDocument::addItem(const Value& firstField)
{
    // Without a declared field there is no attribute name to give the new row.
    if (m_errorFlag || m_fieldNames.isEmpty())
        return;
    pugi::xml_node row = appendElement(dataElement(*m_doc), "z:row");
    if (!row) {
        fail("CreateNode: ", QStringLiteral("cannot append z:row"));
        return;
    }
    const QString text = firstField.isNull() ? QString() : firstField.toString();
    // The first field is written even when firstField is null, with an empty value, so the new row
    // carries one attribute.
    row.append_attribute(m_fieldNames.front().toUtf8().constData()).set_value(text.toUtf8().constData());
    // The index grows with the document, so the new row sits at position listCount() - 1.
    m_rows.push_back(row);
}

void RowsetDocument::deleteItem(int row)
{
    if (m_errorFlag || row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    removeRow(m_rows[static_cast<size_t>(row)]);
    // Later rows shift down by one: deleting row 1 of 3 makes the old row 2 into row 1.
    m_rows.erase(m_rows.begin() + row);
}

void RowsetDocument::clear()
{
    if (m_errorFlag)
        return;
    pugi::xml_node root = m_doc->child("xml");
    pugi::xml_node data = root.child("rs:data");
    // Dropping and rebuilding rs:data removes every row at once, along with its trailing blank
    // text and any non-row content it held.
    if (data)
        removeRow(data);
    pugi::xml_node fresh = appendElement(root, "rs:data");
    if (!fresh) {
        fail("Clear: ", QStringLiteral("cannot create rs:data"));
        return;
    }
    // The inner CR LF puts the closing tag on its own line, as in the empty template.
    fresh.append_child(pugi::node_pcdata).set_value(CrLf);
    m_rows.clear();
}

void RowsetDocument::addField(const QString& name, int type, int stringSize)
{
    if (m_errorFlag)
        return;
    // The 255-field limit matches the positions setValueXML accepts.
    if (m_fieldNames.size() >= 255) {
        fail("AddField: ", QStringLiteral("more than 255 fields"));
        return;
    }
    // A name cached earlier as undeclared (-2) would otherwise stay that way after it becomes a
    // field.
    m_fieldCache.clear();
    m_fieldNames.append(name);
    m_fieldTypes.append(QString());
    const int number = static_cast<int>(m_fieldNames.size());
    // An unknown type still adds the name, with an empty type word, but declares nothing in the
    // schema.
    if (type < UI1 || type > CurrencyField)
        return;

    struct Layout
    {
        const char* dtType;
        const char* maxLength;
        const char* precision;
        const char* typeWord;
    };
    static const Layout layouts[] = {
        {"ui1", "1", "3", "ui1"},
        {"i2", "2", "5", "i2"},
        {"int", "4", "10", "int"},
        {"r4", "4", "7", "r4"},
        {"float", "8", "15", "float"},
        {"string", nullptr, nullptr, "string"},
        {"string", "1073741823", nullptr, "string"},
        {"i8", "8", "19", "i8"},
    };
    // type is 1..8 here, so type - 1 picks one of the eight layouts; String and LongString share
    // dt:type "string" and differ in length.
    const Layout& layout = layouts[type - 1];

    pugi::xml_node elementType = m_doc->child("xml").child("s:Schema").child("s:ElementType");
    pugi::xml_node attributeType = appendElement(elementType, "s:AttributeType");
    if (!attributeType) {
        fail("CreateNode: ", QStringLiteral("cannot declare field ") + name);
        return;
    }
    attributeType.append_attribute("name").set_value(name.toUtf8().constData());
    // rs:number is the 1-based position, which is the field count after the append.
    attributeType.append_attribute("rs:number").set_value(number);
    attributeType.append_attribute("rs:nullable").set_value("true");
    if (type == LongString)
        attributeType.append_attribute("rs:maydefer").set_value("true");
    attributeType.append_attribute("rs:write").set_value("true");

    pugi::xml_node datatype = attributeType.append_child("s:datatype");
    datatype.append_attribute("dt:type").set_value(layout.dtType);
    if (type == CurrencyField)
        datatype.append_attribute("rs:dbtype").set_value("currency");
    // String takes its length from stringSize (50 by default); every other type uses its layout's
    // fixed length.
    if (type == String)
        datatype.append_attribute("dt:maxLength").set_value(stringSize);
    else
        datatype.append_attribute("dt:maxLength").set_value(layout.maxLength);
    if (type == LongString)
        datatype.append_attribute("rs:long").set_value("true");
    // Only layouts with a precision get fixedlength, so neither string type has it.
    if (layout.precision) {
        datatype.append_attribute("rs:precision").set_value(layout.precision);
        datatype.append_attribute("rs:fixedlength").set_value("true");
    }
    // The type word is set last, so a failed declaration leaves it empty.
    m_fieldTypes.back() = QString::fromLatin1(layout.typeWord);
}

QString RowsetDocument::getFieldName(int field) const
{
    return field >= 0 && field < m_fieldNames.size() ? m_fieldNames.at(field) : QString();
}

QString RowsetDocument::getResultValueXML()
{
    if (m_errorFlag)
        return {};
    pugi::xml_document copy;
    // Filtering and sorting work on a deep copy; the stored document and the row index stay as
    // they were.
    copy.reset(*m_doc);
    pugi::xml_node data = dataElement(copy);
    std::vector<pugi::xml_node> rows;
    for (pugi::xml_node row = data.child("z:row"); row; row = row.next_sibling("z:row"))
        rows.push_back(row);

    // A filter that does not parse makes the whole store inert and returns no text.
    if (!m_filter.isEmpty() && !rows.empty()) {
        QString why;
        const auto filter = RowFilter::parse(m_filter, &why);
        if (!filter) {
            fail("Filter: ", why);
            return {};
        }
        std::vector<pugi::xml_node> kept;
        for (pugi::xml_node row : rows) {
            if (filter->matches(row))
                kept.push_back(row);
            else
                removeRow(row);
        }
        rows.swap(kept);
    }

    if (!m_sort.isEmpty() && !rows.empty()) {
        const auto spec = RowSort::parseSortSpec(m_sort);
        // Key values of every row, read once.
        std::vector<std::vector<RowSort::KeyValue>> values(rows.size());
        for (size_t k = 0; k < spec.size(); ++k) {
            // A sort field that is not declared compares as text. A numeric field's cell becomes a
            // double, and a missing cell reads as 0 or the empty string.
            const qsizetype position = m_fieldNames.indexOf(spec[k].field);
            const bool numeric = position >= 0 && isNumericField(m_fieldTypes.at(position));
            const QByteArray name = spec[k].field.toUtf8();
            for (size_t r = 0; r < rows.size(); ++r) {
                RowSort::KeyValue v;
                v.numeric = numeric;
                const pugi::xml_attribute attr = rows[r].attribute(name.constData());
                if (attr) {
                    if (numeric)
                        v.number = Value(QString::fromUtf8(attr.value())).toDouble();
                    else
                        v.text = QString::fromUtf8(attr.value());
                }
                values[r].push_back(std::move(v));
            }
        }
        // The sort is stable, so rows equal in every key keep their document order.
        const auto order = RowSort::stableOrder(
            static_cast<int>(rows.size()), spec, [&values](int row, size_t key) -> const RowSort::KeyValue& {
                return values[static_cast<size_t>(row)][key];
            });
        // Lay the rows out again in the new order, one per line.
        for (pugi::xml_node child = data.first_child(); child;) {
            const pugi::xml_node next = child.next_sibling();
            if (isBlankText(child))
                data.remove_child(child);
            child = next;
        }
        // With the tab fix on, a CR LF opens the list and follows each row; without it the rows
        // are written end to end.
        if (m_tabFix)
            data.prepend_child(pugi::node_pcdata).set_value(CrLf);
        for (int index : order) {
            // append_move takes the node out of its current place, so the order 2,0,1 leaves the
            // third, first and second rows in that order, after any non-row children of rs:data.
            data.append_move(rows[static_cast<size_t>(index)]);
            if (m_tabFix)
                data.append_child(pugi::node_pcdata).set_value(CrLf);
        }
    }
    return serialize(copy);
}

} // namespace velmoro
