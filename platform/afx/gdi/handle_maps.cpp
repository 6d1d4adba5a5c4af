#include "platform/afx/gdi/handle_maps.h"

#include "platform/afx/gdi/afx_dc.h"
#include "platform/afx/gdi/afx_gdi.h"
#include "platform/core/platform_state.h"
#include "platform/core/recent_lookups.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace quendrel::afx {
namespace {

// The wrappers of one kind of handle: those that registered themselves, and
// those made on demand for handles no wrapper owns.
template <class Wrapper> struct WrapperMap {
    using Permanent = std::unordered_map<void*, Wrapper*>;
    Permanent permanent;
    std::unordered_map<void*, std::unique_ptr<Wrapper>> temporary;
    // Entries of wrappers gone, kept for the next ones: a paint attaches and
    // detaches the same few wrappers on every sample.
    std::vector<typename Permanent::node_type> spare;
    static constexpr std::size_t kMostSpare = 8;
    // The wrappers found last, by the low bits of their handles (handles are
    // numbered in steps of 4): a paint asks for the same few many times.
    // Forgotten for a handle whenever its wrapper is added or removed.
    core::RecentLookups<void*, Wrapper*, 64, 4> found;

    void add(void* handle, Wrapper* wrapper) {
        if (handle == nullptr) {
            return;
        }
        found.forget(handle);
        if (spare.empty()) {
            permanent[handle] = wrapper;
            return;
        }
        auto entry = std::move(spare.back());
        spare.pop_back();
        entry.key() = handle;
        entry.mapped() = wrapper;
        auto placed = permanent.insert(std::move(entry));
        if (!placed.inserted) {
            placed.position->second = wrapper;
            spare.push_back(std::move(placed.node));
        }
    }

    void remove(void* handle, Wrapper* wrapper) {
        if (auto it = permanent.find(handle); it != permanent.end() && it->second == wrapper) {
            found.forget(handle);
            if (spare.size() < kMostSpare) {
                spare.push_back(permanent.extract(it));
            } else {
                permanent.erase(it);
            }
        }
    }

    // The wrapper for `handle`; the first time no wrapper owns it, `make` makes
    // one (or null, when the handle names nothing of this kind).
    template <class Make> Wrapper* find_or_make(void* handle, Make make) {
        if (handle == nullptr) {
            return nullptr;
        }
        if (Wrapper* const* hit = found.find(handle)) {
            return *hit;
        }
        Wrapper* wrapper = nullptr;
        if (auto it = permanent.find(handle); it != permanent.end()) {
            wrapper = it->second;
        } else if (auto made = temporary.find(handle); made != temporary.end()) {
            wrapper = made->second.get();
        } else {
            std::unique_ptr<Wrapper> fresh = make();
            if (!fresh) {
                return nullptr;
            }
            wrapper = fresh.get();
            temporary.emplace(handle, std::move(fresh));
        }
        found.remember(handle, wrapper);
        return wrapper;
    }

    // Drops the temporary wrapper of a handle that is gone, after `detach` has
    // cleared the handle from it so that it deletes nothing.
    template <class Detach> void release(void* handle, Detach detach) {
        if (auto it = temporary.find(handle); it != temporary.end()) {
            found.forget(handle);
            detach(*it->second);
            temporary.erase(it);
        }
    }
};

void on_handle_released(void* handle);

// Temporary wrappers of a platform that has gone, emptied (they name no
// handle) but kept: a program may hold one (the previous object a surface had
// selected, say) in an object that is destroyed after the platform, and its
// destructor will still read it. Never destroyed, so it outlives every object
// of static storage duration, whatever their order.
struct Retired {
    std::vector<std::unique_ptr<CGdiObject>> objects;
    std::vector<std::unique_ptr<CDC>> dcs;
};

Retired& retired() {
    static Retired& kept = *new Retired;
    return kept;
}

// The framework's room of the platform: the wrappers by handle live as long as
// the platform.
struct Maps final : quendrel::core::RoomState {
    WrapperMap<CGdiObject> objects;
    WrapperMap<CDC> dcs;

    Maps() { quendrel::core::upward_hooks().handleReleased = &on_handle_released; }
    ~Maps() override {
        for (auto& [handle, wrapper] : objects.temporary) {
            wrapper->m_hObject = nullptr;
            retired().objects.push_back(std::move(wrapper));
        }
        for (auto& [handle, wrapper] : dcs.temporary) {
            wrapper->m_hDC = nullptr;
            wrapper->m_hAttribDC = nullptr;
            retired().dcs.push_back(std::move(wrapper));
        }
    }
};

Maps& maps() {
    return quendrel::core::room_state<Maps>(quendrel::core::Room::Afx);
}

void on_handle_released(void* handle) {
    Maps* present = quendrel::core::room_state_if_present<Maps>(quendrel::core::Room::Afx);
    if (present == nullptr) {
        return;
    }
    Maps& m = *present;
    m.objects.release(handle, [](CGdiObject& wrapper) { wrapper.m_hObject = nullptr; });
    m.dcs.release(handle, [](CDC& wrapper) {
        wrapper.m_hDC = nullptr;
        wrapper.m_hAttribDC = nullptr;
    });
}

std::unique_ptr<CGdiObject> make_wrapper(HGDIOBJ handle) {
    std::unique_ptr<CGdiObject> wrapper;
    switch (GetObjectType(handle)) {
    case OBJ_PEN:
        wrapper = std::make_unique<CPen>();
        break;
    case OBJ_BRUSH:
        wrapper = std::make_unique<CBrush>();
        break;
    case OBJ_FONT:
        wrapper = std::make_unique<CFont>();
        break;
    case OBJ_BITMAP:
        wrapper = std::make_unique<CBitmap>();
        break;
    default:
        return nullptr;
    }
    wrapper->m_hObject = handle;
    return wrapper;
}

} // namespace

void register_permanent(HGDIOBJ handle, CGdiObject* wrapper) {
    maps().objects.add(handle, wrapper);
}

void unregister_permanent(HGDIOBJ handle, CGdiObject* wrapper) {
    if (auto* m = quendrel::core::room_state_if_present<Maps>(quendrel::core::Room::Afx)) {
        m->objects.remove(handle, wrapper);
    }
}

CGdiObject* wrapper_for(HGDIOBJ handle) {
    return maps().objects.find_or_make(handle, [&] { return make_wrapper(handle); });
}

void register_permanent(HDC handle, CDC* wrapper) {
    maps().dcs.add(handle, wrapper);
}

void unregister_permanent(HDC handle, CDC* wrapper) {
    if (auto* m = quendrel::core::room_state_if_present<Maps>(quendrel::core::Room::Afx)) {
        m->dcs.remove(handle, wrapper);
    }
}

CDC* wrapper_for(HDC handle) {
    return maps().dcs.find_or_make(handle, [&]() -> std::unique_ptr<CDC> {
        const DWORD type = GetObjectType(reinterpret_cast<HGDIOBJ>(handle));
        if (type != OBJ_DC && type != OBJ_MEMDC) {
            return nullptr;
        }
        auto wrapper = std::make_unique<CDC>();
        wrapper->m_hDC = handle;
        wrapper->m_hAttribDC = handle;
        return wrapper;
    });
}

} // namespace quendrel::afx
