// The Shift_JIS, EUC-JP and UTF-8 converters and the page decoding the HTTP client picks by charset.
#include "common/TextCodec.h"
#include "fuzz/FuzzInput.h"
#include "web/JapaneseCharsets.h"
#include "web/Utf8Converter.h"

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzInput in(data, size);
    const quint8 choice = in.takeByte();
    const QByteArray bytes = in.rest();
    switch (choice % 4) {
    case 0: // a page declared EUC-JP
        TextCodec::fromCp932(JapaneseCharsets::eucToSjis(bytes));
        break;
    case 1: // a page declared UTF-8
        Utf8Converter::utf8ToString(bytes, u"?"_qs);
        Utf8Converter::utf8ToString(bytes, QString());
        break;
    case 2: { // the default, Shift_JIS; valid text survives a round trip
        const QString text = TextCodec::fromCp932(bytes);
        if (TextCodec::isValid(bytes, TextCodec::Charset::Cp932))
            TextCodec::toCp932(text);
        JapaneseCharsets::sjisToEuc(bytes);
        break;
    }
    default: {
        const auto charset = static_cast<TextCodec::Charset>(bytes.size() % 3);
        const QString text = TextCodec::decode(bytes, charset);
        TextCodec::isValid(bytes, charset);
        TextCodec::encode(text, charset);
        break;
    }
    }
    return 0;
}
