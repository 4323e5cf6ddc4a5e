/*
 * Maps the three page encodings to their scenario names, their Content-Type labels and the shared
 * text codec, so that pages are encoded, decoded and labelled from one enum. Names are read
 * leniently; labels are written in their usual capitalised form.
 */
#include "tools/sitesim/PageCharset.h"

#include "common/TextCodec.h"

namespace velmoro::sitesim {

namespace {

// Each page encoding picks the codec charset that does its byte conversion; Shift_JIS pages use
// the CP932 table.
TextCodec::Charset codecCharset(PageEncoding encoding)
{
    switch (encoding) {
    case PageEncoding::ShiftJis:
        return TextCodec::Charset::Cp932;
    case PageEncoding::EucJp:
        return TextCodec::Charset::EucJp;
    case PageEncoding::Utf8:
        return TextCodec::Charset::Utf8;
    }
    // Reached only for a value outside the enum's three named values.
    return TextCodec::Charset::Cp932;
}

} // namespace

std::optional<PageEncoding> PageCharset::fromName(const QString& name)
{
    // Surrounding spaces and letter case are ignored, so " EUC " is read as EUC-JP.
    const QString key = name.trimmed().toLower();
    if (key == u"shift_jis" || key == u"sjis" || key == u"cp932")
        return PageEncoding::ShiftJis;
    if (key == u"euc-jp" || key == u"euc")
        return PageEncoding::EucJp;
    if (key == u"utf-8" || key == u"utf8")
        return PageEncoding::Utf8;
    return std::nullopt;
}

QString PageCharset::name(PageEncoding encoding)
{
    switch (encoding) {
    case PageEncoding::ShiftJis:
        return QStringLiteral("shift_jis");
    case PageEncoding::EucJp:
        return QStringLiteral("euc-jp");
    case PageEncoding::Utf8:
        return QStringLiteral("utf-8");
    }
    return {};
}

QByteArray PageCharset::label(PageEncoding encoding)
{
    switch (encoding) {
    case PageEncoding::ShiftJis:
        return "Shift_JIS";
    case PageEncoding::EucJp:
        return "EUC-JP";
    case PageEncoding::Utf8:
        return "UTF-8";
    }
    return {};
}

QByteArray PageCharset::wrongLabel(PageEncoding encoding)
{
    // EUC-JP pages get the Shift_JIS label and every other encoding gets EUC-JP, so UTF-8 bytes
    // are labelled "EUC-JP".
    return label(encoding == PageEncoding::EucJp ? PageEncoding::ShiftJis : PageEncoding::EucJp);
}

QByteArray PageCharset::encode(const QString& text, PageEncoding encoding)
{
    return TextCodec::encode(text, codecCharset(encoding));
}

QString PageCharset::decode(const QByteArray& bytes, PageEncoding encoding)
{
    return TextCodec::decode(bytes, codecCharset(encoding));
}

} // namespace velmoro::sitesim
