/*
 * Finds forms and their input tags in a page by searching the text for literal tag openings,
 * letter case ignored, and fills a ScannedForms. parseForms cuts the page into blocks from each
 * "<FORM " to its "</FORM>". parseForm reads each block's opening tag for name and action, then
 * each "<INPUT " tag in turn. scanInput reports every input through the notice sink and, when
 * hidden fields are collected, stores hidden values as form entries. getAttributeValue is the one
 * attribute reader all of these use.
 */
#include "web/FormScan.h"

#include "common/SequentialReplace.h"
#include "web/SecretMask.h"
#include "web/WebLog.h"

namespace velmoro::FormScan {

namespace {

const QString FormOpen = QStringLiteral("<FORM ");
const QString FormClose = QStringLiteral("</FORM>");
const QString InputOpen = QStringLiteral("<INPUT ");

// Position of tag (which begins with "<") in text from "from", letter case ignored; -1 when absent.
// Pages are long and tags rare, so candidates are found by their "<" first.
qsizetype findTag(const QString& text, const QString& tag, qsizetype from)
{
    const QStringView needle(tag);
    const qsizetype n = text.size();
    const qsizetype m = needle.size();
    if (m == 0 || from < 0)
        return -1;
    // Only ASCII letters are folded here; the full comparison below handles case for the rest.
    const auto asciiLower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    // The first character is compared exactly because every tag searched for begins with "<".
    const char16_t first = needle.at(0).unicode();
    const char16_t second = m > 1 ? asciiLower(needle.at(1).unicode()) : 0;
    const char16_t* data = reinterpret_cast<const char16_t*>(text.constData());
    // One pass over the page; most "<" fail on the letter after them before any full comparison.
    for (qsizetype at = from; at + m <= n; ++at) {
        // Example: for "<FORM " a "<" followed by "f" or "F" reaches the full comparison, while
        // "<div" is dropped after two characters.
        if (data[at] != first || (m > 1 && asciiLower(data[at + 1]) != second))
            continue;
        // The loop bound keeps at + m within the page, so the view never runs past its end.
        if (QStringView(data + at, m).compare(needle, Qt::CaseInsensitive) == 0)
            return at;
    }
    return -1;
}

bool isListedButtonType(const QString& upperType, bool withSubmit)
{
    static const QStringList types = {QStringLiteral("RESET"),
                                      QStringLiteral("CHECK"),
                                      QStringLiteral("CHECKBOX"),
                                      QStringLiteral("RADIOBUTTON"),
                                      QStringLiteral("RADIO")};
    // SUBMIT counts as a listed button only when withSubmit is set, that is when hidden fields are
    // collected.
    return (withSubmit && upperType == u"SUBMIT") || types.contains(upperType);
}

QString noticeText(const QString& prefix, const QString& formName, const QString& field, const QString& value)
{
    // The value goes through SecretMask with its field name, so the notice may hide it.
    return prefix + formName + u", " + field + u", " + SecretMask::valueForNotice(field, value);
}

void scanInput(const QString& tag,
               const QString& formName,
               const FormScanOptions& options,
               ScannedForms& forms,
               const NoticeSink& notice)
{
    const QString name = getAttributeValue(tag, QStringLiteral("name"));
    const QString type = getAttributeValue(tag, QStringLiteral("type")).toUpper();
    // Only "&amp;" is turned back into "&"; other entities stay as written.
    const QString value = SequentialReplace::replaceText(
        getAttributeValue(tag, QStringLiteral("value")), QStringLiteral("&amp;"), QStringLiteral("&"));
    if (options.collectHidden) {
        // In this mode only hidden values are stored; text, password and other unlisted inputs are
        // neither stored nor reported.
        if (type == u"HIDDEN") {
            notice(noticeText(QStringLiteral("Set >> "), formName, name, value));
            // With formNameFromAttribute and a form without a name attribute, formName is "" and
            // pushInput ignores the entry.
            forms.inputs.pushInput(formName, name, value);
        } else if (isListedButtonType(type, true)) {
            notice(noticeText(QStringLiteral(">> "), formName, name, value));
        }
        return;
    }
    // Without hidden collection every input is reported and none is stored; listed buttons get ">>
    // ", everything else, hidden fields included, gets "Set >> ".
    notice(noticeText(
        isListedButtonType(type, false) ? QStringLiteral(">> ") : QStringLiteral("Set >> "), formName, name, value));
}

} // namespace

ScannedForms parseForms(const QString& page, const FormScanOptions& options, const NoticeSink& notice)
{
    ScannedForms forms;
    qsizetype from = 0;
    while (from < page.size()) {
        const qsizetype open = findTag(page, FormOpen, from);
        if (open < 0)
            break;
        // The close is searched from the opening, so forms never nest: the first "</FORM>" after
        // it ends the block.
        const qsizetype close = findTag(page, FormClose, open);
        if (close < 0) {
            qCWarning(lcWeb) << "form at position" << open << "has no closing tag; it takes the rest of the page";
            parseForm(page.mid(open), options, forms, notice);
            break;
        }
        // The next search starts after the closing tag, so text between forms is skipped.
        const qsizetype end = close + FormClose.size();
        parseForm(page.mid(open, end - open), options, forms, notice);
        from = end;
    }
    return forms;
}

void parseForm(const QString& block, const FormScanOptions& options, ScannedForms& forms, const NoticeSink& notice)
{
    const QString tag = getFormTag(block);
    if (tag.isEmpty())
        qCWarning(lcWeb) << "form opening without a closing \">\"; the form has no name or action";
    const QString action = getAttributeValue(tag, QStringLiteral("action"));
    // Numbers come from the forms already scanned into this ScannedForms, so they run 1, 2, ...
    // down the page.
    const qsizetype number = forms.names.size() + 1;
    const QString formName = options.formNameFromAttribute ? getAttributeValue(tag, QStringLiteral("name"))
                                                           : QStringLiteral("FormName") + QString::number(number);
    forms.names.append(formName);
    forms.actions.append(action);
    // A new list per form, filled below, keeps fieldNames in step with names and actions.
    forms.fieldNames.append(QStringList());

    qsizetype from = 0;
    for (;;) {
        const qsizetype open = findTag(block, InputOpen, from);
        if (open < 0)
            break;
        // The input tag ends at the first ">" after its opening, whether or not that ">" is inside
        // quotes.
        const qsizetype close = block.indexOf(u'>', open);
        if (close < 0) {
            qCWarning(lcWeb) << "input tag without a closing \">\" in form" << formName << "; scan of the form ends";
            break;
        }
        const QString input = block.mid(open, close - open + 1);
        // Every input's name is recorded, "" when it has none, before scanInput decides whether to
        // store it.
        forms.fieldNames.last() << getAttributeValue(input, QStringLiteral("name"));
        scanInput(input, formName, options, forms, notice);
        // Each tag is read once; scanning resumes right after its ">".
        from = close + 1;
    }
}

QString getFormTag(const QString& block)
{
    const qsizetype open = findTag(block, FormOpen, 0);
    if (open < 0)
        return {};
    const qsizetype close = block.indexOf(u'>', open);
    if (close < 0)
        return {};
    return block.mid(open, close - open + 1);
}

QString getAttributeValue(const QString& tag, const QString& attribute)
{
    if (attribute.isEmpty())
        return {};
    const qsizetype at = tag.indexOf(attribute, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    QString value;
    bool quoted = false;
    bool started = false;
    // Example: in <INPUT type="hidden" name="id" value="a b">, reading "value" skips "=", opens
    // the quote, keeps "a b" and stops at the closing quote; an unquoted name=id> gives "id",
    // ending at ">".
    for (qsizetype i = at + attribute.size(); i < tag.size(); ++i) {
        const QChar ch = tag.at(i);
        if (ch == u'"') {
            if (quoted)
                break;
            while (value.startsWith(u' '))
                value.remove(0, 1);
            quoted = true;
        } else if (ch == u' ' || ch == u'>') {
            if (quoted)
                value.append(ch);
            else if (started)
                break;
        } else if (ch == u'=') {
            if (quoted)
                value.append(ch);
        } else {
            value.append(ch);
            started = true;
        }
    }
    // Without a closing quote the value runs to the end of the tag.
    return value;
}

} // namespace velmoro::FormScan
