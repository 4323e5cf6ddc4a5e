/*
 * Keeps shared values in one pugixml document that has a "decided" and an "undecided" layer under
 * a databag element. A root area is found by its id and decisionid attributes, and nested areas by
 * id along a dotted path. Each value is a keyword element with id, type and indexkey attributes
 * and the value as its text. setValue builds the path in the undecided layer. value, tellContents
 * and tellIndexKeys walk the decided root and then each undecided level, and commit merges the
 * deepest level one level up. A lazily built keyword index per area (m_keywordIndex) is cleared
 * before any node is freed. Signals fire only while events are enabled.
 */
#include "DataBag.h"

#include "base/KeywordValueTable.h"
#include "common/SequentialReplace.h"

#include <QLoggingCategory>

#include <pugixml.hpp>

#include <sstream>

namespace velmoro {

// Warnings from refused keys, unparsable imports and bag resets go to this category.
Q_LOGGING_CATEGORY(lcDataBag, "velmoro.databag")

namespace {

// When tab fix is on, this text node is appended after each created element, so each element ends
// its own line.
constexpr char CrLf[] = "\r\n";

// The bag keeps its own layout text (CR LF text nodes) as it is, so no end-of-line normalisation.
constexpr unsigned ParseFlags = (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_eol;
// Raw output with no indentation and no declaration, so the saved text is exactly the stored
// nodes, including kept CR LF text nodes.
constexpr unsigned FormatFlags = pugi::format_raw | pugi::format_no_declaration;

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

QString fromUtf8(const char* text)
{
    return QString::fromUtf8(text);
}

// Compares the UTF-8 bytes of text with the NUL-terminated stored string.
bool sameText(const char* stored, const QString& text)
{
    return utf8(text) == stored;
}

// Keys end up as XML attribute values compared by this class; a double quote is outside the data
// model (it cannot be addressed reliably by every reader of the document), so such keys are refused.
bool keysUsable(std::initializer_list<const QString*> keys)
{
    // Checks keys in the order given and stops at the first bad one, so a call logs at most one
    // warning.
    for (const QString* key : keys) {
        if (key->contains(u'"')) {
            qCWarning(lcDataBag).noquote() << "refused a data bag key containing a double quote:" << *key;
            return false;
        }
    }
    return true;
}

// Gives string values back with CR LF line breaks; stored string text has LF breaks only, because
// storedForm and importXml pass it through withLf.
QString withCrLf(const QString& text)
{
    return SequentialReplace::replaceText(text, QStringLiteral("\n"), QStringLiteral("\r\n"));
}

// Works on a copy because QString::replace changes the string in place. For example "a\r\nb"
// becomes "a\nb", and a lone CR stays.
QString withLf(const QString& text)
{
    QString t = text;
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The value of the type attribute and the element text for one Value.
struct Stored
{
    const char* type;
    QString text;
};

// Byte, Integer and Long all store "int", and Single, Decimal and Double all store "float", so the
// exact numeric type is not kept. A float reads back as a Decimal when Decimal::parse accepts the
// text, otherwise as a double. A Double is written in its shortest round-trip form, so 0.1 is
// written as "0.1".
Stored storedForm(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Boolean:
        return {"bool", value.toString()};
    case Value::Type::Byte:
    case Value::Type::Integer:
    case Value::Type::Long:
        return {"int", value.toString()};
    case Value::Type::Single:
    case Value::Type::Decimal:
        return {"float", value.toString()};
    case Value::Type::Double:
        return {"float", QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest)};
    case Value::Type::Currency:
        return {"currency", value.toString()};
    case Value::Type::String:
        return {"string", withLf(value.toString())};
    case Value::Type::Null:
        return {"null", QString()};
    case Value::Type::Empty:
        return {"empty", QString()};
    case Value::Type::Date:
    case Value::Type::Object:
        return {"empty", value.toString()};
    }
    // Reached only for an enum value the switch does not list.
    return {"empty", QString()};
}

// Turns a stored type and text back into a Value. The type is compared case-insensitively, so
// "Int" also works. An unknown type, including "empty", or text that fails to parse gives the
// default Value.
Value typedValue(const QString& type, const QString& text)
{
    const QString t = type.toLower();
    if (t == u"string")
        return Value(withCrLf(text));
    if (t == u"bool")
        return Value(Value(text).toBool());
    if (t == u"int") {
        bool ok = false;
        // A failed conversion gives the default Value rather than zero.
        const qint32 n = Value(text).toLong(&ok);
        return ok ? Value(n) : Value();
    }
    if (t == u"float") {
        if (const auto d = Decimal::parse(text))
            return Value(*d);
        bool ok = false;
        const double d = text.toDouble(&ok);
        return ok ? Value(d) : Value();
    }
    if (t == u"currency") {
        const auto c = Currency::parse(text);
        return c ? Value(*c) : Value();
    }
    if (t == u"null")
        return Value::null();
    return {};
}

// A keyword with no type attribute reads as the default Value. This differs from a "null" type,
// which gives Value::null().
Value keywordValue(pugi::xml_node keyword)
{
    const pugi::xml_attribute type = keyword.attribute("type");
    if (!type)
        return {};
    return typedValue(fromUtf8(type.value()), fromUtf8(keyword.text().get()));
}

// The areakeyword child of parent with that id (and decision ID, for root nodes).
pugi::xml_node childArea(pugi::xml_node parent, const QString& id, const QString* decisionId)
{
    // Matching is on UTF-8 bytes against the raw attribute values. pugixml reads a missing
    // attribute as "", so an empty id or decision ID matches an element that lacks that attribute.
    // With decisionId null, as for nested levels, only the id counts. The first match in document
    // order wins.
    const QByteArray idBytes = utf8(id);
    const QByteArray decisionBytes = decisionId ? utf8(*decisionId) : QByteArray();
    for (pugi::xml_node n = parent.child("areakeyword"); n; n = n.next_sibling("areakeyword")) {
        if (idBytes != n.attribute("id").value())
            continue;
        if (decisionId && decisionBytes != n.attribute("decisionid").value())
            continue;
        return n;
    }
    return {};
}

QString nodeXml(pugi::xml_node node)
{
    std::ostringstream out;
    node.print(out, "", FormatFlags);
    return QString::fromStdString(out.str());
}

// Round-trips text through a parse and a save with the bag's flags. Text that does not parse is
// returned unchanged.
QString reparsed(const QString& text)
{
    pugi::xml_document doc;
    if (!doc.load_string(utf8(text).constData(), ParseFlags))
        return text;
    std::ostringstream out;
    doc.save(out, "", FormatFlags);
    return QString::fromStdString(out.str());
}

} // namespace

DataBag::DataBag(QObject* parent)
    : QObject(parent)
    , m_doc(std::make_unique<pugi::xml_document>())
{
    // Loads the empty document, so the databag, decided and undecided elements that every lookup
    // starts from exist from construction on.
    reset();
}

DataBag::~DataBag() = default;

QString DataBag::emptyDocumentText()
{
    // The CR LF text nodes between the elements are kept, because ParseFlags keeps whitespace
    // text.
    return QStringLiteral(
        "<databag version=\"1.0\">\r\n<decided>\r\n</decided>\r\n<undecided>\r\n</undecided>\r\n</databag>");
}

// The index is keyed by the area's raw node pointer, which stays valid only while that element
// lives; forgetIndex therefore runs before every removal or replacement. The first lookup in an
// area scans all its keyword children. For a duplicated (id, indexkey) pair only the first in
// document order is indexed, which matches the first-match rule of childArea. A key that is not
// found yields a null node.
pugi::xml_node DataBag::findKeyword(pugi::xml_node area, const QString& keyword, const QString& indexKey) const
{
    auto it = m_keywordIndex.find(area.internal_object());
    if (it == m_keywordIndex.end()) {
        QHash<KeywordValueTable::Key, pugi::xml_node_struct*> index;
        for (pugi::xml_node n = area.child("keyword"); n; n = n.next_sibling("keyword")) {
            const KeywordValueTable::Key key{fromUtf8(n.attribute("id").value()),
                                             fromUtf8(n.attribute("indexkey").value())};
            if (!index.contains(key))
                index.insert(key, n.internal_object());
        }
        it = m_keywordIndex.emplace(area.internal_object(), std::move(index)).first;
    }
    return pugi::xml_node(it->second.value({keyword, indexKey}, nullptr));
}

// Only an area that is already indexed is updated here; an area not yet indexed picks up the new
// element when findKeyword first scans it.
void DataBag::noteKeyword(pugi::xml_node area, pugi::xml_node keyword, const QString& id, const QString& indexKey)
{
    const auto it = m_keywordIndex.find(area.internal_object());
    if (it != m_keywordIndex.end() && keyword)
        it->second.insert({id, indexKey}, keyword.internal_object());
}

void DataBag::reset()
{
    // The index must be cleared first, because load_string frees every old node that the index
    // points to.
    forgetIndex();
    m_doc->load_string(utf8(emptyDocumentText()).constData(), ParseFlags);
}

void DataBag::setErrorDescription(const QString& text)
{
    // For example, setting "A" and then "B" leaves "A\r\nB".
    m_errorDescription = m_errorDescription.isEmpty() ? text : m_errorDescription + QStringLiteral("\r\n") + text;
}

pugi::xml_node DataBag::createNode(pugi::xml_node parent, const char* name, const QString& text)
{
    // Once the error flag is set, every later create returns a null node. Nothing in this class
    // clears the flag, and callers treat a null node as a stop.
    if (m_errorFlag)
        return {};
    pugi::xml_node node = parent.append_child(name);
    if (!node) {
        m_errorFlag = true;
        setErrorDescription(QStringLiteral("CreateNode: cannot append <%1>").arg(QString::fromLatin1(name)));
        return {};
    }
    if (!text.isEmpty())
        node.append_child(pugi::node_pcdata).set_value(utf8(text).constData());
    // With tab fix on, the CR LF goes into the parent after the new element, not inside it.
    if (m_tabFix)
        parent.append_child(pugi::node_pcdata).set_value(CrLf);
    return node;
}

void DataBag::createAttribute(pugi::xml_node element, const char* name, const QString& value)
{
    if (m_errorFlag || !element)
        return;
    // Reuses an existing attribute, so setting one twice overwrites it instead of adding a
    // duplicate.
    pugi::xml_attribute attr = element.attribute(name);
    if (!attr)
        attr = element.append_attribute(name);
    if (!attr || !attr.set_value(utf8(value).constData())) {
        m_errorFlag = true;
        setErrorDescription(QStringLiteral("CreateAttribute: cannot set %1").arg(QString::fromLatin1(name)));
    }
}

pugi::xml_node DataBag::decidedRoot(const QString& decisionId, const QString& rootKeyword) const
{
    return childArea(m_doc->child("databag").child("decided"), rootKeyword, &decisionId);
}

pugi::xml_node DataBag::undecidedRoot(const QString& decisionId, const QString& rootKeyword) const
{
    return childArea(m_doc->child("databag").child("undecided"), rootKeyword, &decisionId);
}

// segments is never empty, because split always yields at least one part. For "A.B", with
// undecided A present but A.B missing, the result is [A].
std::vector<pugi::xml_node> DataBag::undecidedLevels(const QString& decisionId, const QStringList& segments) const
{
    std::vector<pugi::xml_node> levels;
    pugi::xml_node node = undecidedRoot(decisionId, segments.front());
    for (qsizetype k = 0; node; ++k) {
        levels.push_back(node);
        if (k + 1 >= segments.size())
            break;
        node = childArea(node, segments.at(k + 1), nullptr);
    }
    return levels;
}

// The decided layer holds only root areas, so only the first segment is looked up there. The order
// is decided, then undecided from the root down, and readers let later nodes win.
std::vector<pugi::xml_node> DataBag::contentNodes(const QString& decisionId, const QString& areaKeyword) const
{
    const QStringList segments = areaKeyword.split(u'.');
    std::vector<pugi::xml_node> nodes;
    if (pugi::xml_node decided = decidedRoot(decisionId, segments.front()))
        nodes.push_back(decided);
    for (pugi::xml_node level : undecidedLevels(decisionId, segments))
        nodes.push_back(level);
    return nodes;
}

Value DataBag::value(const QString& decisionId,
                     const QString& areaKeyword,
                     const QString& keyword,
                     const QString& indexKey) const
{
    if (areaKeyword.isEmpty() || keyword.isEmpty() || !keysUsable({&decisionId, &areaKeyword, &keyword, &indexKey}))
        return {};
    Value result;
    // Each hit overwrites result, so the deepest one wins. For area "A.B" with decided A x=1,
    // undecided A x=2 and no x in A.B, the result is 2. A keyword with no type attribute is
    // skipped, so it cannot hide an earlier value.
    for (pugi::xml_node node : contentNodes(decisionId, areaKeyword)) {
        const pugi::xml_node found = findKeyword(node, keyword, indexKey);
        if (found && found.attribute("type"))
            result = keywordValue(found);
    }
    return result;
}

void DataBag::setValue(const QString& decisionId,
                       const QString& areaKeyword,
                       const QString& keyword,
                       const QString& indexKey,
                       const Value& value)
{
    // valueSet fires before the checks, so even refused or unchanged writes are reported. changed
    // fires only when the stored content really changes.
    if (emitting())
        Q_EMIT valueSet(decisionId, areaKeyword, keyword, indexKey, value);
    if (areaKeyword.isEmpty() || keyword.isEmpty() || !keysUsable({&decisionId, &areaKeyword, &keyword, &indexKey}))
        return;

    const QStringList segments = areaKeyword.split(u'.');
    pugi::xml_node parent = m_doc->child("databag").child("undecided");
    pugi::xml_node node;
    // Creates any missing level. The root level is matched and tagged by decision ID; nested
    // levels are matched by id alone. A new area gets CR LF text, so its children start on a new
    // line.
    for (qsizetype k = 0; k < segments.size(); ++k) {
        node = childArea(parent, segments.at(k), k == 0 ? &decisionId : nullptr);
        if (!node) {
            node = createNode(parent, "areakeyword", QString::fromLatin1(CrLf));
            createAttribute(node, "id", segments.at(k));
            if (k == 0)
                createAttribute(node, "decisionid", decisionId);
            // Checked after the attribute calls, which do nothing on a null node.
            if (!node)
                return;
        }
        parent = node;
    }

    const Stored stored = storedForm(value);
    pugi::xml_node keywordNode = findKeyword(node, keyword, indexKey);
    if (!keywordNode) {
        keywordNode = createNode(node, "keyword", stored.text);
        createAttribute(keywordNode, "id", keyword);
        createAttribute(keywordNode, "type", QString::fromLatin1(stored.type));
        createAttribute(keywordNode, "indexkey", indexKey);
        if (!keywordNode)
            return;
        noteKeyword(node, keywordNode, keyword, indexKey);
    } else {
        // Nothing happens when text and type both match. Writing Long 5 over a stored int "5"
        // emits nothing, because both store "int". Writing string "5" over int "5" rewrites the
        // type.
        if (sameText(keywordNode.text().get(), stored.text)
            && qstrcmp(keywordNode.attribute("type").value(), stored.type) == 0)
            return;
        // Sets the element's text child, and creates one if the element had none.
        keywordNode.text().set(utf8(stored.text).constData());
        createAttribute(keywordNode, "type", QString::fromLatin1(stored.type));
    }
    if (emitting())
        Q_EMIT changed(decisionId, areaKeyword, keyword, indexKey, value);
}

// Returns true when there is nothing to commit. It returns false for refused keys, for an area
// that still has undecided sub-areas, or for a target that cannot be made.
bool DataBag::commit(const QString& decisionId, const QString& areaKeyword)
{
    if (areaKeyword.isEmpty() || !keysUsable({&decisionId, &areaKeyword}))
        return false;
    const QStringList segments = areaKeyword.split(u'.');
    const std::vector<pugi::xml_node> levels = undecidedLevels(decisionId, segments);
    // Fewer levels than segments means some level of the path is missing, so the area holds
    // nothing undecided.
    if (static_cast<qsizetype>(levels.size()) < segments.size())
        return true; // nothing undecided for this area
    pugi::xml_node node = levels.back();
    // Children must be committed first, for example "A.B" before "A".
    if (node.child("areakeyword"))
        return false; // sub-areas are committed first

    const bool rootArea = segments.size() == 1;
    pugi::xml_node target;
    if (rootArea) {
        target = decidedRoot(decisionId, segments.front());
        if (!target) {
            target = createNode(m_doc->child("databag").child("decided"), "areakeyword", QString::fromLatin1(CrLf));
            createAttribute(target, "id", segments.front());
            createAttribute(target, "decisionid", decisionId);
        }
    } else {
        // A nested area merges into its parent's undecided level, so committing "A.B.C" writes
        // into undecided A.B.
        target = levels.at(levels.size() - 2);
    }
    if (!target)
        return false;
    // Signals name the area that receives the values: "A.B.C" is reported as "A.B". A root area is
    // reported under its own name through rootChanged instead of changed.
    const QString notifiedArea = rootArea ? areaKeyword : segments.mid(0, segments.size() - 1).join(u'.');

    for (pugi::xml_node k = node.child("keyword"); k; k = k.next_sibling("keyword")) {
        const QString id = fromUtf8(k.attribute("id").value());
        const QString indexKey = fromUtf8(k.attribute("indexkey").value());
        const QString type = fromUtf8(k.attribute("type").value());
        const QString text = fromUtf8(k.text().get());
        pugi::xml_node existing = findKeyword(target, id, indexKey);
        bool notify = false;
        if (!existing) {
            existing = createNode(target, "keyword", text);
            createAttribute(existing, "id", id);
            createAttribute(existing, "type", type);
            createAttribute(existing, "indexkey", indexKey);
            noteKeyword(target, existing, id, indexKey);
            notify = true;
        } else if (!sameText(existing.text().get(), text) || !sameText(existing.attribute("type").value(), type)) {
            existing.text().set(utf8(text).constData());
            notify = true;
        }
        createAttribute(existing, "type", type);
        createAttribute(existing, "indexkey", indexKey);
        if (notify && emitting()) {
            // The value is rebuilt from the stored text, so a string's line breaks come back as CR
            // LF.
            const Value v = typedValue(type, text);
            if (rootArea)
                Q_EMIT rootChanged(decisionId, notifiedArea, id, indexKey, v);
            else
                Q_EMIT changed(decisionId, notifiedArea, id, indexKey, v);
        }
    }
    // The committed level's pointer may be an index key, so the whole index is dropped before that
    // element is freed.
    forgetIndex();
    node.parent().remove_child(node);
    return true;
}

// Removes the deepest level, with its sub-areas, only when the whole path exists in the undecided
// layer. The decided layer is never touched.
void DataBag::deleteAreaKeyword(const QString& decisionId, const QString& areaKeyword)
{
    if (areaKeyword.isEmpty() || !keysUsable({&decisionId, &areaKeyword}))
        return;
    const QStringList segments = areaKeyword.split(u'.');
    const std::vector<pugi::xml_node> levels = undecidedLevels(decisionId, segments);
    if (static_cast<qsizetype>(levels.size()) == segments.size()) {
        forgetIndex();
        levels.back().parent().remove_child(levels.back());
    }
}

void DataBag::clear(const QString& rootKeyword, const QString& decisionId)
{
    // An empty root keyword resets the whole bag, whatever the decision ID.
    if (rootKeyword.isEmpty()) {
        reset();
        return;
    }
    if (!keysUsable({&rootKeyword, &decisionId}))
        return;
    if (pugi::xml_node decided = decidedRoot(decisionId, rootKeyword)) {
        forgetIndex();
        decided.parent().remove_child(decided);
    }
    // With a single segment, this removes the undecided root of the same pair.
    deleteAreaKeyword(decisionId, rootKeyword);
}

// Wraps one root area in a databag element with no decided or undecided layer, which is the shape
// importXml expects. A missing area is exported as an empty areakeyword element with the target
// names.
QString DataBag::exportXml(pugi::xml_node stored, const QString& toDecisionId, const QString& toRootKeyword) const
{
    QString body;
    if (stored) {
        // A renamed copy: exporting under other names leaves the bag as it is.
        pugi::xml_document copy;
        pugi::xml_node element = copy.append_copy(stored);
        element.attribute("id").set_value(utf8(toRootKeyword).constData());
        element.attribute("decisionid").set_value(utf8(toDecisionId).constData());
        body = nodeXml(element);
    } else {
        pugi::xml_document empty;
        pugi::xml_node element = empty.append_child("areakeyword");
        element.append_attribute("id").set_value(utf8(toRootKeyword).constData());
        element.append_attribute("decisionid").set_value(utf8(toDecisionId).constData());
        body = nodeXml(element);
        // Adds a space before the closing "/>" when the serialiser wrote none.
        if (body.endsWith(QStringLiteral("/>")) && !body.endsWith(QStringLiteral(" />")))
            body.insert(body.size() - 2, u' ');
    }
    const QString text = QStringLiteral("<databag version=\"1.0\">\r\n") + body + QStringLiteral("\r\n</databag>");
    return m_tabFix ? reparsed(text) : text;
}

QString DataBag::exportDecidedXML(const QString& fromDecisionId,
                                  const QString& fromRootKeyword,
                                  const QString& toDecisionId,
                                  const QString& toRootKeyword) const
{
    if (fromRootKeyword.isEmpty() || !keysUsable({&fromDecisionId, &fromRootKeyword, &toDecisionId, &toRootKeyword}))
        return {};
    // An empty target name defaults to the matching source name.
    return exportXml(decidedRoot(fromDecisionId, fromRootKeyword),
                     toDecisionId.isEmpty() ? fromDecisionId : toDecisionId,
                     toRootKeyword.isEmpty() ? fromRootKeyword : toRootKeyword);
}

QString DataBag::exportUndecidedXML(const QString& fromDecisionId,
                                    const QString& fromRootKeyword,
                                    const QString& toDecisionId,
                                    const QString& toRootKeyword) const
{
    if (fromRootKeyword.isEmpty() || !keysUsable({&fromDecisionId, &fromRootKeyword, &toDecisionId, &toRootKeyword}))
        return {};
    return exportXml(undecidedRoot(fromDecisionId, fromRootKeyword),
                     toDecisionId.isEmpty() ? fromDecisionId : toDecisionId,
                     toRootKeyword.isEmpty() ? fromRootKeyword : toRootKeyword);
}

// Finds the source root in the incoming text, by names that default to the target names, and
// copies it into layer in place of the target root. The copy is renamed to the target id and
// decision ID. For example, a target of ("D2", "Root") with empty source names looks for Root with
// decisionid D2 in the text.
bool DataBag::importXml(pugi::xml_node layer,
                        const QString& toDecisionId,
                        const QString& loadXml,
                        const QString& toRootKeyword,
                        const QString& fromDecisionId,
                        const QString& fromRootKeyword,
                        bool notify)
{
    const QString sourceRoot = fromRootKeyword.isEmpty() ? toRootKeyword : fromRootKeyword;
    const QString sourceDecision = fromDecisionId.isEmpty() ? toDecisionId : fromDecisionId;
    if (toRootKeyword.isEmpty() || !keysUsable({&toDecisionId, &toRootKeyword, &sourceRoot, &sourceDecision}))
        return false;
    pugi::xml_document incoming;
    const pugi::xml_parse_result parsed = incoming.load_string(utf8(loadXml).constData(), ParseFlags);
    if (!parsed) {
        qCWarning(lcDataBag).noquote() << "data bag import ignored: the text is not XML:" << parsed.description();
        return false;
    }
    pugi::xml_node source = childArea(incoming.child("databag"), sourceRoot, &sourceDecision);
    if (!source)
        return false;
    // Line breaks inside stored values are kept as LF.
    for (pugi::xml_node k = source.child("keyword"); k; k = k.next_sibling("keyword"))
        k.text().set(utf8(withLf(fromUtf8(k.text().get()))).constData());

    const QString decisionFilter = toDecisionId;
    pugi::xml_node existing = childArea(layer, toRootKeyword, &decisionFilter);
    forgetIndex();
    // The copy goes in before the old root, and the old root is then removed, so the order of the
    // roots stays the same.
    pugi::xml_node placed = existing ? layer.insert_copy_before(source, existing) : layer.append_copy(source);
    if (existing)
        layer.remove_child(existing);
    if (!placed) {
        m_errorFlag = true;
        setErrorDescription(QStringLiteral("CreateNode: cannot import <areakeyword>"));
        return false;
    }
    placed.attribute("id").set_value(utf8(toRootKeyword).constData());
    // A source without a decisionid attribute gets one, so the placed root can be found by
    // decision ID.
    if (!placed.attribute("decisionid"))
        placed.append_attribute("decisionid");
    placed.attribute("decisionid").set_value(utf8(toDecisionId).constData());

    if (notify && emitting()) {
        // Collect first: a handler may write to the bag while we walk.
        std::vector<Entry> entries;
        for (pugi::xml_node k = placed.child("keyword"); k; k = k.next_sibling("keyword"))
            entries.push_back(
                {fromUtf8(k.attribute("id").value()), fromUtf8(k.attribute("indexkey").value()), keywordValue(k)});
        for (const Entry& e : entries)
            Q_EMIT loaded(toDecisionId, toRootKeyword, e.keyword, e.indexKey, e.value);
    }
    return true;
}

void DataBag::importDecidedXML(const QString& toDecisionId,
                               const QString& loadXml,
                               const QString& toRootKeyword,
                               const QString& fromDecisionId,
                               const QString& fromRootKeyword)
{
    // Decided imports notify through loaded. The result is dropped, so a failure shows only as a
    // warning or the error flag.
    importXml(m_doc->child("databag").child("decided"),
              toDecisionId,
              loadXml,
              toRootKeyword,
              fromDecisionId,
              fromRootKeyword,
              true);
}

void DataBag::importUndecidedXML(const QString& toDecisionId,
                                 const QString& loadXml,
                                 const QString& toRootKeyword,
                                 const QString& fromDecisionId,
                                 const QString& fromRootKeyword)
{
    // Undecided imports emit no signals.
    importXml(m_doc->child("databag").child("undecided"),
              toDecisionId,
              loadXml,
              toRootKeyword,
              fromDecisionId,
              fromRootKeyword,
              false);
}

std::vector<DataBag::Entry> DataBag::tellContents(const QString& decisionId, const QString& areaKeyword) const
{
    std::vector<Entry> entries;
    if (areaKeyword.isEmpty() || !keysUsable({&decisionId, &areaKeyword}))
        return entries;
    KeywordValueTable merged;
    for (pugi::xml_node node : contentNodes(decisionId, areaKeyword)) {
        // Unlike value, this also includes keywords that have no type attribute, as default
        // Values.
        for (pugi::xml_node k = node.child("keyword"); k; k = k.next_sibling("keyword"))
            merged.pushValue(
                fromUtf8(k.attribute("id").value()), fromUtf8(k.attribute("indexkey").value()), keywordValue(k));
    }
    entries.reserve(static_cast<size_t>(merged.count()));
    for (const auto& e : merged)
        entries.push_back({e.key.keyword, e.key.indexKey, e.payload});
    return entries;
}

QStringList DataBag::tellIndexKeys(const QString& decisionId, const QString& areaKeyword, const QString& keyword) const
{
    QStringList keys;
    if (areaKeyword.isEmpty() || !keysUsable({&decisionId, &areaKeyword, &keyword}))
        return keys;
    const QByteArray wanted = utf8(keyword);
    for (pugi::xml_node node : contentNodes(decisionId, areaKeyword)) {
        // Scans the raw children rather than the index, so a duplicated index key within one area,
        // or across levels, is listed once.
        for (pugi::xml_node k = node.child("keyword"); k; k = k.next_sibling("keyword")) {
            if (wanted != k.attribute("id").value())
                continue;
            const QString indexKey = fromUtf8(k.attribute("indexkey").value());
            if (!keys.contains(indexKey))
                keys.append(indexKey);
        }
    }
    return keys;
}

QString DataBag::xml() const
{
    std::ostringstream out;
    m_doc->save(out, "", FormatFlags);
    const QString text = QString::fromStdString(out.str());
    // With tab fix on, the text also goes through a parse and save.
    return m_tabFix ? reparsed(text) : text;
}

QByteArray DataBag::dataBagXML() const
{
    const QString text = xml();
    // The string's UTF-16 code units as raw bytes, two per character.
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

void DataBag::setDataBagXML(const QByteArray& utf16le)
{
    // An odd trailing byte is dropped by the halving.
    const QString text = QString(reinterpret_cast<const QChar*>(utf16le.constData()), utf16le.size() / 2);
    // Cleared before load_string, because loading frees the old nodes.
    forgetIndex();
    const pugi::xml_parse_result parsed = m_doc->load_string(utf8(text).constData(), ParseFlags);
    // A document that parses but lacks either layer is treated as unusable too, because every
    // lookup starts from those two elements.
    if (!parsed || !m_doc->child("databag").child("decided") || !m_doc->child("databag").child("undecided")) {
        qCWarning(lcDataBag).noquote() << "data bag text does not parse; the bag is emptied:" << parsed.description();
        reset();
    }
}

} // namespace velmoro
