#include "platform/core/debug_channel.h"
#include "platform/core/thread_rule.h"
#include "platform/gfx/gfx_state.h"

#include <array>
#include <vector>

namespace quendrel::gfx {
namespace {

std::array<int, 6> g_liveCounts{};

// Handles count up and are never reused, not even by a later platform, so a
// stale handle can never name a newer object. They start high enough never to
// look like a resource identifier or a small integer.
std::uintptr_t g_nextHandle = 0x10000;

// Enough for the objects of a few paints in a row.
constexpr std::size_t kMostSpareEntries = 8;

} // namespace

GfxState::GfxState()
    : metrics{{SM_CXICON, 32}, {SM_CYICON, 32}, {SM_CXSMICON, 16}, {SM_CYSMICON, 16}} {}

GfxState::~GfxState() {
    // Surfaces hold the objects selected into them; drop every handle first so
    // that nothing is reached through the table while objects die.
    found.clear();
    spareEntries.clear();
    auto gone = std::move(objects);
    objects.clear();
    defaultPen.reset();
    defaultBrush.reset();
    defaultFont.reset();
    stock.clear();
    stockBitmap.reset();
    gone.clear();
}

GdiObject::GdiObject(ObjectKind kind) : m_kind(kind) {
    ++g_liveCounts[static_cast<std::size_t>(kind)];
}

GdiObject::~GdiObject() {
    if (!m_stock) {
        --g_liveCounts[static_cast<std::size_t>(m_kind)];
    }
}

void GdiObject::mark_stock() {
    if (!m_stock) {
        m_stock = true;
        --g_liveCounts[static_cast<std::size_t>(m_kind)];
    }
}

int live_objects(ObjectKind kind) {
    return g_liveCounts[static_cast<std::size_t>(kind)];
}

void* register_object(std::shared_ptr<GdiObject> object, const char* where) {
    if (!core::ui_thread_or_fail(where)) {
        return nullptr;
    }
    GfxState& t = gfx_state();
    void* handle = reinterpret_cast<void*>(g_nextHandle);
    g_nextHandle += 4;
    object->set_handle(handle);
    if (t.spareEntries.empty()) {
        t.objects.emplace(handle, std::move(object));
    } else {
        auto entry = std::move(t.spareEntries.back());
        t.spareEntries.pop_back();
        entry.key() = handle;
        entry.mapped() = std::move(object);
        t.objects.insert(std::move(entry));
    }
    return handle;
}

namespace {

// The table's entry for a handle, through the entries found last.
const std::shared_ptr<GdiObject>* find_entry(const void* handle, const char* where) {
    if (handle == nullptr || !core::ui_thread_or_fail(where)) {
        return nullptr;
    }
    GfxState* t = gfx_state_if_present();
    if (t == nullptr) {
        return nullptr;
    }
    if (const auto* hit = t->found.find(handle)) {
        return *hit;
    }
    auto it = t->objects.find(handle);
    if (it == t->objects.end()) {
        QUENDREL_DEBUG_LOG(Gdi, "unknown or deleted handle %p", handle);
        return nullptr;
    }
    t->found.remember(handle, &it->second);
    return &it->second;
}

} // namespace

std::shared_ptr<GdiObject> find_object(const void* handle, const char* where) {
    const std::shared_ptr<GdiObject>* entry = find_entry(handle, where);
    return entry != nullptr ? *entry : nullptr;
}

GdiObject* find_object_in_use(const void* handle, const char* where) {
    const std::shared_ptr<GdiObject>* entry = find_entry(handle, where);
    return entry != nullptr ? entry->get() : nullptr;
}

bool remove_object(const void* handle, const char* where) {
    if (!core::ui_thread_or_fail(where)) {
        return false;
    }
    GfxState* t = gfx_state_if_present();
    if (t == nullptr) {
        return false;
    }
    auto it = t->objects.find(handle);
    if (it == t->objects.end()) {
        return false;
    }
    // Keep the object until the entry is gone and the framework has heard of
    // it, so nothing it does can reach a half-destroyed object through the
    // table.
    std::shared_ptr<GdiObject> keep = std::move(it->second);
    // Entries of the other handles stay where they are, so only this
    // handle's look-up is forgotten.
    t->found.forget(handle);
    if (t->spareEntries.size() < kMostSpareEntries) {
        t->spareEntries.push_back(t->objects.extract(it));
    } else {
        t->objects.erase(it);
    }
    if (auto released = core::upward_hooks().handleReleased) {
        released(const_cast<void*>(handle));
    }
    return true;
}

} // namespace quendrel::gfx
