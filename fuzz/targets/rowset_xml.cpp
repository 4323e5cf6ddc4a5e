// The rowset XML store: a stored list file read back, sorted, filtered and searched.
#include "fuzz/FuzzInput.h"
#include "liststore/RowsetDocument.h"

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Runs once, making the document's message boxes a function that drops every message.
    static const bool quietBoxes = [] {
        RowsetDocument::setMessageBoxHandler([](const QString&) {});
        return true;
    }();
    (void)quietBoxes;
    fuzz::FuzzInput in(data, size);
    const quint8 column = in.takeByte();
    const QString sort = QString::fromUtf8(in.takeField());
    const QString filter = QString::fromUtf8(in.takeField());
    RowsetDocument list;
    list.setValueXML(in.restText());
    list.setSort(sort);
    list.setFilter(filter);
    // Sort and filter are set before the result is read.
    list.getResultValueXML();
    // At most 64 rows are read, in the column the first byte picks (0 to 7). Each cell is then
    // searched back in that same column.
    const int rows = std::min(list.listCount(), 64);
    for (int row = 0; row < rows; ++row) {
        const Value cell = list.list(Value(column % 8), row);
        list.searchIndex(Value(column % 8), cell);
    }
    list.valueXML();
    return 0;
}
