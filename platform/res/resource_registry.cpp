/*
 * Keeps the parsed sets in one process-wide list and answers lookups by type, name and language.
 * Lookups hand out pointers to entries inside the sets; appending to a deque leaves its elements
 * in place, so later registrations don't disturb them.
 */
#include "platform/res/resource_registry.h"

#include <deque>

namespace quendrel::res {

namespace {

// The low ten bits: 0x0409 and 0x0809 both give 0x009.
WORD primary_language(WORD language) {
    return language & 0x3FF;
}

// Built on first use, so registrations from other translation units' static
// initialisers find it ready whatever the initialisation order.
std::deque<ResourceSet>& registered_sets() {
    static std::deque<ResourceSet> sets;
    return sets;
}

} // namespace

ResourceSet::ResourceSet(std::span<const std::uint8_t> blob) {
    if (auto entries = parse_res_file(blob)) {
        m_entries = std::move(*entries);
        // Tells a well-formed image without entries from a malformed one.
        m_valid = true;
    }
}

const ResourceEntry* ResourceSet::find(const NameOrId& type, const NameOrId& name,
                                       WORD language) const {
    // Best first: exact language, same primary language, neutral, US English, any.
    const ResourceEntry* best = nullptr;
    int bestRank = 99;
    for (const auto& entry : m_entries) {
        if (!entry.type.matches(type) || !entry.name.matches(name)) {
            continue;
        }
        // A request for 0x0809 ranks a 0x0409 entry 1 and a neutral one 2, so the first wins. With
        // kAnyLanguage the first two tests are skipped and neutral is best.
        int rank = 4;
        if (language != kAnyLanguage && entry.language == language) {
            rank = 0;
        } else if (language != kAnyLanguage &&
                   primary_language(entry.language) == primary_language(language)) {
            rank = 1;
        } else if (entry.language == 0) {
            rank = 2;
        } else if (entry.language == kUsEnglish) {
            rank = 3;
        }
        // Among equal ranks the earliest entry stays.
        if (rank < bestRank) {
            best = &entry;
            bestRank = rank;
        }
    }
    return best;
}

void register_resources(std::span<const std::uint8_t> blob) {
    registered_sets().emplace_back(blob);
}

const ResourceEntry* find_resource(const NameOrId& type, const NameOrId& name, WORD language) {
    // The first set with any match wins, even if a later set has the exact language.
    for (const auto& set : registered_sets()) {
        if (const auto* entry = set.find(type, name, language)) {
            return entry;
        }
    }
    return nullptr;
}

std::vector<const ResourceEntry*> all_resources() {
    std::vector<const ResourceEntry*> out;
    for (const auto& set : registered_sets()) {
        for (const auto& entry : set.entries()) {
            out.push_back(&entry);
        }
    }
    return out;
}

} // namespace quendrel::res
