#pragma once
// The program's resources: every .res image embedded into the executable
// registers itself here before main() runs (see quendrel_add_resources in
// cmake/QuendrelResources.cmake), and lookups search them in registration order.

#include "platform/res/resource_file.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quendrel::res {

// Language 0 asks for the program's own choice: the neutral entry, else US
// English, else whatever there is.
inline constexpr WORD kAnyLanguage = 0;
inline constexpr WORD kUsEnglish = 0x0409;

// One parsed .res image. Usable on its own (tests parse blobs directly).
class ResourceSet {
public:
    // A malformed image gives an empty set.
    explicit ResourceSet(std::span<const std::uint8_t> blob);

    bool valid() const { return m_valid; }
    const std::vector<ResourceEntry>& entries() const { return m_entries; }
    const ResourceEntry* find(const NameOrId& type, const NameOrId& name,
                              WORD language = kAnyLanguage) const;

private:
    std::vector<ResourceEntry> m_entries;
    bool m_valid = false;
};

// Registers an image whose bytes live for the whole process (a static array).
void register_resources(std::span<const std::uint8_t> blob);

// The first match over every registered image; null when there is none.
const ResourceEntry* find_resource(const NameOrId& type, const NameOrId& name,
                                   WORD language = kAnyLanguage);
// Every entry of every registered image, in order.
std::vector<const ResourceEntry*> all_resources();

// The generated source of each embedded .res defines one of these at namespace scope.
struct EmbeddedResources {
    EmbeddedResources(const std::uint8_t* data, std::size_t size) {
        register_resources({data, size});
    }
};

} // namespace quendrel::res
