// Tag and table extraction and the page scanners every site page goes through.
#include "auction/PageText.h"
#include "auction/TagAnalyze.h"
#include "fuzz/FuzzInput.h"

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzInput in(data, size);
    // Both values are reduced modulo 8 to the range 0–7; a byte of 13 gives 5.
    const int depth = in.takeByte() % 8;
    const int cell = in.takeByte() % 8;
    const QString find = QString::fromUtf8(in.takeField());
    const QString endMarker = QString::fromUtf8(in.takeField());
    const PageText page(in.restText());
    fuzz::check(page.lower().size() == page.text().size(), "lower-casing keeps the length");
    // Only a non-empty needle is compared against QString's own search.
    if (!find.isEmpty()) {
        fuzz::check(PageText::indexOf(page.text(), find) == page.text().indexOf(find),
                    "the fast search agrees with QString::indexOf");
        fuzz::check(PageText::lastIndexOf(page.text(), find) == page.text().lastIndexOf(find),
                    "the last occurrence agrees with QString");
    }
    // The results of these calls are not checked; the target only runs them on the input, so that
    // a failure inside them shows up.
    TagAnalyze::cutoutPart(page, find, endMarker);
    TagAnalyze::cutTag(page.text());
    const QString table = TagAnalyze::cutTable(page, find, depth);
    // When cutTable yields nothing, the rows are taken from the whole page text instead, so
    // getTRList and cutTD still run on every input.
    for (const QString& row : TagAnalyze::getTRList(table.isEmpty() ? page.text() : table, depth))
        TagAnalyze::cutTD(row, cell, depth);
    return 0;
}
