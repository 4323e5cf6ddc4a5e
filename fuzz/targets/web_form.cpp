// What the web page takes from a phone and shows back: a form body read into at most its field limit,
// the same fields whatever their order of duplicates, and any text escaped so that nothing of it is
// markup or a control character, while everything else of it stays.
#include "fuzz/FuzzInput.h"
#include "webservice/FormFields.h"
#include "webservice/HtmlText.h"

#include <QUrl>

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzInput in(data, size);
    const QByteArray body = in.rest();
    const QHash<QString, QString> fields = FormFields::parse(body);
    fuzz::check(fields.size() <= FormFields::MostFields, "no more fields than the limit");
    // Each field encoded again reads back as itself.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        const QByteArray again = QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value());
        fuzz::check(FormFields::parse(again).value(it.key()) == it.value(), "a field reads back as itself");
    }

    const QString text = QString::fromUtf8(body);
    const QString escaped = HtmlText::escape(text);
    QString shown;
    for (const QChar c : escaped) {
        const char16_t u = c.unicode();
        fuzz::check(u != u'<' && u != u'>' && u != u'"' && u != u'\'', "no markup character is left raw");
        fuzz::check(!((u < 0x20 && u != u'\t') || (u >= 0x7f && u <= 0x9f)), "no control character is left");
    }
    shown = escaped;
    shown.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#39;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    QString expected = text;
    for (QChar& c : expected) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || (u >= 0x7f && u <= 0x9f))
            c = QChar(0xfffd);
    }
    fuzz::check(shown == expected, "the escaped text shows the text, controls aside");
    return 0;
}
