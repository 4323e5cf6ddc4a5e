// Forms and hidden fields of a page, as the HTTP client collects them after every page.
#include "fuzz/FuzzInput.h"
#include "web/FormScan.h"

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzInput in(data, size);
    const quint8 flags = in.takeByte();
    const FormScanOptions options{(flags & 1) != 0, (flags & 2) == 0};
    const QString page = in.restText();
    const ScannedForms forms = FormScan::parseForms(page, options, [](const QString&) {});
    fuzz::check(forms.names.size() == forms.actions.size(), "one action per form");
    for (const FormInput& input : forms.inputs)
        forms.inputs.searchInput(input.formName, input.fieldName);
    FormScan::getAttributeValue(FormScan::getFormTag(page), u"name"_qs);
    return 0;
}
