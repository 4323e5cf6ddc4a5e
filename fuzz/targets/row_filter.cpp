// The filter and sort expressions of the list store, evaluated on a row.
#include "fuzz/FuzzInput.h"
#include "liststore/RowFilter.h"
#include "liststore/RowSort.h"

#include <pugixml.hpp>

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The document and row are built once and shared by every input. The row has one attribute
    // with a value and one that is empty.
    static pugi::xml_document document;
    static const pugi::xml_node row = [] {
        pugi::xml_node r = document.append_child("row");
        r.append_attribute("a").set_value("1");
        r.append_attribute("b").set_value("");
        return r;
    }();
    fuzz::FuzzInput in(data, size);
    const QString sortSpec = QString::fromUtf8(in.takeField());
    // The sort spec is only parsed; the filter comes from the rest of the input.
    RowSort::parseSortSpec(sortSpec);
    QString error;
    const auto filter = RowFilter::parse(in.restText(), &error);
    // A null filter must come with an error text, and a parsed filter with none.
    fuzz::check((filter == nullptr) != error.isEmpty(), "a refused filter says why");
    if (filter)
        filter->matches(row);
    return 0;
}
