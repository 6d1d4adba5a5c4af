#include "platform/gfx/objects.h"

#include "platform/core/debug_channel.h"

#include <array>
#include <unordered_map>
#include <vector>

namespace quendrel::gfx {
namespace {

std::array<int, 6> g_liveCounts{};

struct HandleTable {
    std::unordered_map<const void*, std::shared_ptr<GdiObject>> objects;
    // Handles count up and are never reused, so a stale handle can never name
    // a newer object. They start high enough never to look like a resource
    // identifier or a small integer.
    std::uintptr_t next = 0x10000;
    std::vector<HandleReleaseObserver> observers;
};

HandleTable& table() {
    // Never destroyed: wrappers in other rooms may still look handles up while
    // the process exits.
    static auto* t = new HandleTable;
    return *t;
}

} // namespace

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

void add_handle_release_observer(HandleReleaseObserver observer) {
    if (observer != nullptr) {
        table().observers.push_back(observer);
    }
}

void* register_object(std::shared_ptr<GdiObject> object) {
    HandleTable& t = table();
    void* handle = reinterpret_cast<void*>(t.next);
    t.next += 4;
    object->set_handle(handle);
    t.objects.emplace(handle, std::move(object));
    return handle;
}

std::shared_ptr<GdiObject> find_object(const void* handle) {
    if (handle == nullptr) {
        return nullptr;
    }
    HandleTable& t = table();
    auto it = t.objects.find(handle);
    if (it == t.objects.end()) {
        QUENDREL_DEBUG_LOG(Gdi, "unknown or deleted handle %p", handle);
        return nullptr;
    }
    return it->second;
}

bool remove_object(const void* handle) {
    HandleTable& t = table();
    auto it = t.objects.find(handle);
    if (it == t.objects.end()) {
        return false;
    }
    // Keep the object until the entry is gone and observers have run, so
    // nothing they do can reach a half-destroyed object through the table.
    std::shared_ptr<GdiObject> keep = std::move(it->second);
    t.objects.erase(it);
    for (HandleReleaseObserver observer : t.observers) {
        observer(const_cast<void*>(handle));
    }
    return true;
}

} // namespace quendrel::gfx
