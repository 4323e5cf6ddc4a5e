// The data bag's import of decided and undecided XML (stored state and messages between parts).
#include "framework/DataBag.h"
#include "fuzz/FuzzInput.h"

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzInput in(data, size);
    const bool decided = in.takeByte() & 1;
    const QString xml = in.restText();
    DataBag bag;
    if (decided) {
        bag.importDecidedXML(u"D"_qs, xml, u"Main"_qs);
        bag.exportDecidedXML(u"D"_qs, u"Main"_qs);
    } else {
        bag.importUndecidedXML(u"D"_qs, xml, u"Main"_qs);
        bag.exportUndecidedXML(u"D"_qs, u"Main"_qs);
    }
    return 0;
}
