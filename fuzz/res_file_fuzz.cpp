// A whole compiled resource file: the entries are parsed, looked up the way the
// program looks them up, and each one is handed to the reader of its type.

#include "fuzz/fuzz_check.h"
#include "platform/core/win_constants.h"
#include "platform/res/dialog_template.h"
#include "platform/res/icon_resource.h"
#include "platform/res/resource_registry.h"
#include "platform/res/string_table.h"
#include "platform/res/version_info.h"

#include <cstddef>
#include <cstdint>

namespace {

namespace res = quendrel::res;

void read_as_its_type(const res::ResourceEntry& entry) {
    if (!entry.type.isId) {
        return;
    }
    switch (entry.type.id) {
    case RT_DIALOG_ID:
        (void)res::parse_dialog_template(entry.data);
        break;
    case RT_GROUP_ICON_ID:
        if (const auto entries = res::parse_icon_group(entry.data)) {
            (void)res::choose_icon_image(*entries, 32, 32);
        }
        break;
    case RT_ICON_ID:
        (void)res::decode_icon_image(entry.data);
        break;
    case RT_STRING_ID:
        for (unsigned index = 0; index < 16; ++index) {
            (void)res::string_from_block(entry.data, index);
        }
        break;
    case RT_VERSION_ID:
        (void)res::VersionInfo::parse(entry.data);
        break;
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const res::ResourceSet set({data, size});
    for (const auto& entry : set.entries()) {
        // An entry's bytes are a part of the file, never beyond it.
        FUZZ_CHECK(entry.data.empty() || (entry.data.data() >= data &&
                                          entry.data.data() + entry.data.size() <= data + size));
        // Looked up by its own type, name and language, some entry of that
        // type and name is found.
        const auto* found = set.find(entry.type, entry.name, entry.language);
        FUZZ_CHECK(found != nullptr && found->type == entry.type && found->name == entry.name);
        read_as_its_type(entry);
    }
    return 0;
}
