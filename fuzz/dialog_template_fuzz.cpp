// Dialog templates of either form, as a resource file may carry them: the
// reader may refuse the bytes but never reads outside them, faults or leaks.

#include "fuzz/fuzz_check.h"
#include "platform/res/dialog_template.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto dialog = quendrel::res::parse_dialog_template({data, size});
    if (!dialog) {
        return 0;
    }
    for (const auto& item : dialog->items) {
        // Creation data is copied out of the template, so it cannot exceed it.
        FUZZ_CHECK(item.creationData.size() <= size);
        (void)quendrel::res::control_class_name(item.windowClass);
    }
    return 0;
}
