// libFuzzer target for quendrel-plot's JSON lines: the bytes are one line for
// CJsonLineReader. It checks what the parser above it relies on: a line that
// is refused gives no number at all; every number is finite and has a name
// of printable text; and a line read twice gives the same numbers.

#include "plot/json_line_reader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

class CKeepingSink : public CJsonLineReader::CNumberSink {
public:
    void OnNumber(std::string_view name, double value) override {
        numbers.emplace_back(std::string(name), value);
    }
    std::vector<std::pair<std::string, double>> numbers;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    CJsonLineReader reader;
    CKeepingSink first;
    const bool read = reader.Read(line, first);
    if (!read) {
        Check(first.numbers.empty());
        return 0;
    }
    for (const auto& [name, value] : first.numbers) {
        Check(!name.empty() && std::isfinite(value));
        for (char c : name) {
            Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        }
    }
    const int skipped = reader.SkippedCount();
    CKeepingSink second;
    Check(reader.Read(line, second));
    Check(second.numbers == first.numbers && reader.SkippedCount() == skipped);
    return 0;
}
