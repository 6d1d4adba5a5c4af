// Version blocks: the tree of nodes beneath VS_VERSION_INFO, read from any
// bytes, and every way the program asks it for values.

#include "fuzz/fuzz_check.h"
#include "platform/res/version_info.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto info = quendrel::res::VersionInfo::parse({data, size});
    if (!info) {
        return 0;
    }
    if (info->fixed()) {
        FUZZ_CHECK(info->fixed()->signature == quendrel::res::kFixedFileInfoSignature);
    }
    for (const auto& table : info->string_tables()) {
        // Each key listed for a table is found when asked for by name.
        for (const auto& [key, value] : info->strings(table)) {
            FUZZ_CHECK(info->string(table, key).has_value());
        }
    }
    (void)info->translations();
    return 0;
}
