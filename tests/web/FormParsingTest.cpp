/*
 * Tests the keyed lists for form fields and received headers, and the scanner that reads forms out
 * of page text. FormScan finds form tags, reads attribute values and numbers each form. It
 * collects hidden inputs into an HTMLFormInputList and passes a notice for each input to a
 * callback. The last tests go through HTTPAccess: they fill fields from a CP932 file or by direct
 * calls and check, through SignalLog, the notices and errors it emits, including the masking of
 * password values.
 */
#include "WebTestSupport.h"
#include "support/TempDir.h"

#include "common/TextCodec.h"
#include "web/FormScan.h"
#include "web/HTMLFormInputList.h"
#include "web/HTTPAccess.h"
#include "web/ReceiveHeaderList.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace velmoro;
using velmoro::test::SignalLog;

namespace {

TEST(HTMLFormInputList, PushReplacesInPlaceOrAppends)
{
    HTMLFormInputList list;
    // A later push with the same form and field replaces the value in its old slot. A leading "+"
    // adds a second entry under the bare name. An empty form name, an empty field name or a lone
    // "+" is dropped, which leaves four entries.
    list.pushInput(u"F"_qs, u"a"_qs, u"1"_qs);
    list.pushInput(u"F"_qs, u"b"_qs, u"2"_qs);
    list.pushInput(u"F"_qs, u"a"_qs, u"3"_qs); // replaces, keeps position
    list.pushInput(u"F"_qs, u"+a"_qs, u"4"_qs); // a second field a
    list.pushInput(u"G"_qs, u"a"_qs, u"5"_qs); // same field of another form
    list.pushInput({}, u"x"_qs, u"ignored"_qs);
    list.pushInput(u"F"_qs, {}, u"ignored"_qs);
    list.pushInput(u"F"_qs, u"+"_qs, u"ignored"_qs);

    ASSERT_EQ(list.count(), 4);
    // Lookup matches field names by case and returns the first match, so F a yields 3 rather than
    // the later 4.
    EXPECT_EQ(list.searchInput(u"F"_qs, u"a"_qs), u"3"_qs);
    EXPECT_EQ(list.searchInput(u"G"_qs, u"a"_qs), u"5"_qs);
    EXPECT_EQ(list.searchInput(u"F"_qs, u"A"_qs), QString());
    EXPECT_EQ(list.searchInput({}, u"a"_qs), QString());

    const QStringList expected = {u"F a 3"_qs, u"F b 2"_qs, u"F a 4"_qs, u"G a 5"_qs};
    // shiftInput takes entries from the front in insertion order, with the replaced entry still
    // first.
    for (const QString& want : expected) {
        const FormInput input = list.shiftInput();
        EXPECT_EQ(input.formName + u' ' + input.fieldName + u' ' + input.value.text, want);
    }
    // Shifting an empty list gives an all-empty FormInput rather than failing.
    const FormInput none = list.shiftInput();
    EXPECT_TRUE(none.formName.isEmpty() && none.fieldName.isEmpty() && none.value.text.isEmpty());
}

TEST(ReceiveHeaderList, RepeatedNameKeepsLastValueAndNamesAreCaseSensitive)
{
    ReceiveHeaderList headers;
    headers.pushValue(u"Server"_qs, u"a"_qs);
    headers.pushValue(u"Server"_qs, u"b"_qs);
    headers.pushValue({}, u"ignored"_qs);
    // The second Server push replaces the first, and the nameless push is dropped, so one entry
    // remains.
    EXPECT_EQ(headers.count(), 1);
    EXPECT_EQ(headers.searchValue(u"Server"_qs), u"b"_qs);
    EXPECT_EQ(headers.searchValue(u"server"_qs), QString());
}

// The table shows that attribute names match regardless of case. Double quotes delimit a value
// that may hold spaces, "=" and ">", and an unclosed double quote runs to the end of the tag.
// Single quotes stay part of the value. A missing or empty value gives an empty string.
TEST(FormScan, AttributeValues)
{
    const struct
    {
        QString tag;
        QString attribute;
        QString expected;
    } cases[] = {
        {u"<input name=a type=hidden>"_qs, u"name"_qs, u"a"_qs},
        {u"<input name = \"a b=c>\" x>"_qs, u"name"_qs, u"a b=c>"_qs},
        {u"<input name=\"  lead\">"_qs, u"name"_qs, u"  lead"_qs},
        {u"<input NAME='q'>"_qs, u"name"_qs, u"'q'"_qs},
        {u"<input type=text>"_qs, u"value"_qs, QString()},
        // The first occurrence wins, and "=" outside quotes is skipped wherever it stands.
        {u"<input name=value value=x>"_qs, u"value"_qs, u"valuex"_qs},
        {u"<input value=\"unterminated"_qs, u"value"_qs, u"unterminated"_qs},
        {u"<input value=>"_qs, u"value"_qs, QString()},
        {u"<form action=/a?b=1&amp;c=2 method=post>"_qs, u"action"_qs, u"/a?b1&amp;c2"_qs},
        {u"<form action=\"/a?b=1&amp;c=2\" method=post>"_qs, u"action"_qs, u"/a?b=1&amp;c=2"_qs},
    };
    // The tag text is streamed after each failure so the failing row can be identified.
    for (const auto& c : cases)
        EXPECT_EQ(FormScan::getAttributeValue(c.tag, c.attribute), c.expected) << c.tag.toStdString();
}

TEST(FormScan, FormTag)
{
    // The first opening form tag is returned with its brackets, whatever its case. A bare "<form>"
    // with no attributes, or a tag never closed by ">", gives an empty string.
    EXPECT_EQ(FormScan::getFormTag(u"x<Form name=a>y</form>"_qs), u"<Form name=a>"_qs);
    EXPECT_EQ(FormScan::getFormTag(u"<form>y</form>"_qs), QString());
    EXPECT_EQ(FormScan::getFormTag(u"<form name=a"_qs), QString());
}

struct ScanFixture
{
    // parseForms reports through the callback; the lambda keeps every notice so tests can check
    // both the result and the messages.
    ScannedForms scan(const QString& page, FormScanOptions options = {})
    {
        return FormScan::parseForms(page, options, [this](const QString& text) { notices.append(text); });
    }
    QStringList notices;
};

TEST(FormScan, FormsAreNumberedAndHiddenFieldsCollected)
{
    ScanFixture f;
    const ScannedForms forms = f.scan(u"<form action=\"/one\"><input type=hidden name=a value=\"x&amp;y\">"
                                      "<input type=\"hidden\" name=\"empty\"><input type=text name=t value=1>"
                                      "<input type=submit name=go value=Go></form>"
                                      "<FORM action=/two><INPUT TYPE=HIDDEN NAME=b VALUE=2></FORM>"_qs);
    // Unless names are taken from the attribute, forms are named FormName1, FormName2 and so on in
    // page order.
    EXPECT_EQ(forms.names, (QStringList{u"FormName1"_qs, u"FormName2"_qs}));
    EXPECT_EQ(forms.actions, (QStringList{u"/one"_qs, u"/two"_qs}));
    // Only the three hidden inputs are stored, including one with no value. "&amp;" in a value is
    // decoded to "&", and the text input is left out. The submit input produces a notice but is
    // not stored.
    EXPECT_EQ(forms.inputs.count(), 3);
    EXPECT_EQ(forms.inputs.searchInput(u"FormName1"_qs, u"a"_qs), u"x&y"_qs);
    EXPECT_EQ(forms.inputs.searchInput(u"FormName2"_qs, u"b"_qs), u"2"_qs);
    EXPECT_EQ(forms.inputs.searchInput(u"FormName1"_qs, u"t"_qs), QString());
    EXPECT_EQ(f.notices,
              (QStringList{u"Set >> FormName1, a, x&y"_qs,
                           u"Set >> FormName1, empty, "_qs,
                           u">> FormName1, go, Go"_qs,
                           u"Set >> FormName2, b, 2"_qs}));
}

TEST(FormScan, OpeningsThatAreNotForms)
{
    ScanFixture f;
    const struct
    {
        QString page;
        int forms;
    } cases[] = {
        {u"<form><input type=hidden name=a value=1></form>"_qs, 0},
        {u"<form\naction=x><input type=hidden name=a value=1></form>"_qs, 0},
        {u"<formal ><form action=x></form>"_qs, 1},
        {u"no forms at all"_qs, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.scan(c.page).names.size(), c.forms) << c.page.toStdString();
}

TEST(FormScan, MissingClosingTagTakesTheRestOfThePage)
{
    ScanFixture f;
    const ScannedForms forms = f.scan(u"<form action=a><input type=hidden name=x value=1>"
                                      "<form action=b><input type=hidden name=y value=2></form>"_qs);
    // The second opening sits inside the first block, so only one form is found.
    EXPECT_EQ(forms.names, QStringList{u"FormName1"_qs});
    // Fields of the swallowed second form are stored under the first form's name.
    EXPECT_EQ(forms.inputs.searchInput(u"FormName1"_qs, u"y"_qs), u"2"_qs);
}

TEST(FormScan, NameFromAttributeAndHiddenSwitch)
{
    ScanFixture named;
    FormScanOptions byName;
    byName.formNameFromAttribute = true;
    const ScannedForms forms = named.scan(u"<form name=login action=x><input type=hidden name=a value=1></form>"
                                          "<form action=y><input type=hidden name=b value=2></form>"_qs,
                                          byName);
    // With formNameFromAttribute the name comes from the tag, and a form without one gets an empty
    // name.
    EXPECT_EQ(forms.names, (QStringList{u"login"_qs, QString()}));
    EXPECT_EQ(forms.inputs.count(), 1); // a nameless form's fields cannot be kept

    ScanFixture quiet;
    FormScanOptions noHidden;
    noHidden.collectHidden = false;
    const ScannedForms none
        = quiet.scan(u"<form action=x><input type=hidden name=a value=1><input type=radio name=r value=2>"
                     "<input type=submit name=s value=3></form>"_qs,
                     noHidden);
    // With collectHidden off nothing is stored, yet every input still produces a notice.
    EXPECT_EQ(none.inputs.count(), 0);
    EXPECT_EQ(quiet.notices,
              (QStringList{u"Set >> FormName1, a, 1"_qs, u">> FormName1, r, 2"_qs, u"Set >> FormName1, s, 3"_qs}));
}

TEST(FormScan, PasswordValuesNeverReachNotices)
{
    ScanFixture f;
    const ScannedForms forms
        = f.scan(u"<form action=x><input type=hidden name=passwd value=s3cret><input type=hidden name=.Password "
                 "value=hunter2></form>"_qs);
    // Masking applies only to the notice; the stored value keeps the real text.
    EXPECT_EQ(forms.inputs.searchInput(u"FormName1"_qs, u"passwd"_qs), u"s3cret"_qs);
    ASSERT_EQ(f.notices.size(), 2);
    for (const QString& notice : f.notices) {
        EXPECT_FALSE(notice.contains(u"s3cret"_qs) || notice.contains(u"hunter2"_qs)) << notice.toStdString();
        // Both names, passwd and .Password, are masked as eight asterisks.
        EXPECT_TRUE(notice.endsWith(u"********"_qs));
    }
}

TEST(FormScan, MalformedMarkupDoesNotStopTheScan)
{
    ScanFixture f;
    const ScannedForms forms = f.scan(u"<form action=\"x><input type=hidden name=a value=1 </form>"
                                      "<form action=y><input type=hidden name=\"b value=2></form><form "_qs);
    // An unclosed quote or a trailing "<form " still counts as a form opening, and the last one,
    // with no tag end, has an empty action.
    EXPECT_EQ(forms.names.size(), 3);
    EXPECT_EQ(forms.actions.at(2), QString());
}

// Each test gets its own HTTPAccess with a log attached and a temporary directory for the input
// file.
class InputValuesFile : public testing::Test
{
protected:
    HTTPAccess http;
    SignalLog log{&http};
    velmoro::test::TempDir dir;
};

TEST_F(InputValuesFile, SetsEachEntryWithItsNotice)
{
    const QString path = dir.file(u"values.txt"_qs);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is CP932. "a = 1" is trimmed to a and 1. The line starting with a quote, the line
    // without "=", the nameless line and the blank line are skipped. The Japanese line splits at
    // its first "=" and is trimmed, giving "値 =x". A bare LF ending is accepted, and "b=" stores
    // an empty value, so three entries remain.
    file.write(
        TextCodec::toCp932(u"a = 1\r\n'comment = no\r\nnoequals\r\n = nameless\r\n\r\n  名前 = 値 =x \nb=\n"_qs));
    file.close();

    http.setInputValuesFromFile(u"F"_qs, path);
    EXPECT_EQ(http.formInputs().count(), 3);
    EXPECT_EQ(http.getInputValue(u"F"_qs, u"a"_qs), u"1"_qs);
    EXPECT_EQ(http.getInputValue(u"F"_qs, u"名前"_qs), u"値 =x"_qs);
    EXPECT_EQ(http.getInputValue(u"F"_qs, u"comment"_qs), QString());
    EXPECT_EQ(log.notices.first(), u"Set >> F, a, 1"_qs);
    EXPECT_TRUE(log.errors.isEmpty());
}

TEST_F(InputValuesFile, UnreadableFileRaisesErrorMessage)
{
    // A missing file gives one error message and stores nothing, but, unlike a failed exchange,
    // leaves the error flag clear.
    http.setInputValuesFromFile(u"F"_qs, dir.file(u"missing.txt"_qs));
    EXPECT_EQ(log.errors.size(), 1);
    EXPECT_EQ(http.formInputs().count(), 0);
    EXPECT_FALSE(http.errorFlag());
}

TEST(FormFields, SetInputValueMasksPasswordsAndMarksBinary)
{
    HTTPAccess http;
    SignalLog log(&http);
    http.setInputValue(u"FormName1"_qs, u"Bid"_qs, u"1200"_qs);
    http.setInputValue(u"FormName1"_qs, u"passwd"_qs, u"s3cret"_qs);
    http.setInputBinaryValue(u"FormName1"_qs, u"file"_qs, QByteArray("\x00\x01", 2));
    // Passwords are masked and binary values shown as [binary] in notices, while the stored
    // password keeps its real text.
    EXPECT_EQ(log.notices,
              (QStringList{u"Set >> FormName1, Bid, 1200"_qs,
                           u"Set >> FormName1, passwd, ********"_qs,
                           u"Set >> FormName1, file, [binary]"_qs}));
    EXPECT_EQ(http.getInputValue(u"FormName1"_qs, u"passwd"_qs), u"s3cret"_qs);
}

} // namespace
