// Number texts from pages and the settings file: the currency and decimal readers and the page
// field conversions built on them.
#include "auction/PageFields.h"
#include "base/Currency.h"
#include "base/Decimal.h"
#include "fuzz/FuzzInput.h"

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::FuzzInput(data, size).restText();
    if (const auto c = Currency::parse(text)) {
        fuzz::check(Currency::parse(c->toString()) == c, "a currency prints and reads back the same");
        c->roundedUnits();
    }
    if (const auto d = Decimal::parse(text)) {
        fuzz::check(Decimal::parse(d->toString()) == d, "a decimal prints and reads back the same");
        d->toDouble();
    }
    PageFields::toCurrency(text);
    PageFields::toInt16(text);
    PageFields::toInt32(text);
    return 0;
}
