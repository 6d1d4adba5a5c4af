#pragma once
// The last look-ups of a table keyed by handle, kept beside the table: a
// paint asks for the same few windows, drawing objects and wrappers many
// times on every sample. One slot per handle's place in the numbering
// (handles are numbered in turn, `Step` apart), so the handles made together
// take slots one after another. The empty key is never found.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace quendrel::core {

template <class Key, class Value, std::size_t Slots, std::uintptr_t Step> class RecentLookups {
public:
    // What was remembered for `key`, or nullptr.
    const Value* find(Key key) const {
        const auto& slot = m_slots[slot_of(key)];
        return slot.first == key && key != Key{} ? &slot.second : nullptr;
    }
    void remember(Key key, Value value) { m_slots[slot_of(key)] = {key, value}; }
    // A key's slot holds no other key, so forgetting one leaves the others.
    void forget(Key key) {
        auto& slot = m_slots[slot_of(key)];
        if (slot.first == key) {
            slot = {};
        }
    }
    void clear() { m_slots.fill({}); }

private:
    static std::size_t slot_of(Key key) {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(key) / Step) % Slots);
    }
    std::array<std::pair<Key, Value>, Slots> m_slots{};
};

} // namespace quendrel::core
