// String table blocks: every slot of a block read from any bytes, and the text
// that comes out is well-formed UTF-8 whatever UTF-16 went in.

#include "fuzz/fuzz_check.h"
#include "platform/res/string_table.h"
#include "platform/res/text_encoding.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (unsigned index = 0; index < 16; ++index) {
        const auto text = quendrel::res::string_from_block({data, size}, index);
        if (text) {
            // Well-formed UTF-8 survives the trip to UTF-16 and back unchanged.
            using quendrel::res::utf16_to_utf8;
            using quendrel::res::utf8_to_utf16;
            FUZZ_CHECK(utf16_to_utf8(utf8_to_utf16(*text)) == *text);
        }
    }
    FUZZ_CHECK(!quendrel::res::string_from_block({data, size}, 16));
    return 0;
}
