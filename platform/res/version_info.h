#pragma once
// Version blocks (RT_VERSION): the fixed file information and the string and
// variable tables beneath it, readable by key.

#include "platform/core/win_types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quendrel::res {

struct FixedFileInfo {
    DWORD signature = 0; // 0xFEEF04BD
    DWORD structVersion = 0;
    DWORD fileVersionMs = 0;
    DWORD fileVersionLs = 0;
    DWORD productVersionMs = 0;
    DWORD productVersionLs = 0;
    DWORD fileFlagsMask = 0;
    DWORD fileFlags = 0;
    DWORD fileOs = 0;
    DWORD fileType = 0;
    DWORD fileSubtype = 0;
    DWORD fileDateMs = 0;
    DWORD fileDateLs = 0;
};

inline constexpr DWORD kFixedFileInfoSignature = 0xFEEF04BD;

struct Translation {
    WORD language = 0;
    WORD codePage = 0;
    friend bool operator==(const Translation&, const Translation&) = default;
};

class VersionInfo {
public:
    // Nothing when the block is malformed or is not a VS_VERSION_INFO block.
    static std::optional<VersionInfo> parse(std::span<const std::uint8_t> data);
    // Version block `id` (normally 1) from the program's resources.
    static std::optional<VersionInfo> load(WORD id = 1);

    const std::optional<FixedFileInfo>& fixed() const { return m_fixed; }

    // The value of `key` in string table `table` ("040904B0"); the table name
    // compares without regard to case. Nothing when either is absent.
    std::optional<std::string> string(std::string_view table, std::string_view key) const;
    std::vector<std::string> string_tables() const;
    // Every key and value of one table, in the block's order.
    std::vector<std::pair<std::string, std::string>> strings(std::string_view table) const;

    // The "Translation" entry of the variable table.
    std::vector<Translation> translations() const { return m_translations; }

private:
    struct StringTable {
        std::string name;
        std::vector<std::pair<std::string, std::string>> values;
    };
    const StringTable* table(std::string_view name) const;

    std::optional<FixedFileInfo> m_fixed;
    std::vector<StringTable> m_tables;
    std::vector<Translation> m_translations;
};

} // namespace quendrel::res
