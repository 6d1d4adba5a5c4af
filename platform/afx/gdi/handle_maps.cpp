#include "platform/afx/gdi/handle_maps.h"

#include "platform/afx/gdi/afx_dc.h"
#include "platform/afx/gdi/afx_gdi.h"

#include <memory>
#include <unordered_map>

namespace quendrel::afx {
namespace {

// The wrappers of one kind of handle: those that registered themselves, and
// those made on demand for handles no wrapper owns.
template <class Wrapper> struct WrapperMap {
    std::unordered_map<void*, Wrapper*> permanent;
    std::unordered_map<void*, std::unique_ptr<Wrapper>> temporary;

    void add(void* handle, Wrapper* wrapper) {
        if (handle != nullptr) {
            permanent[handle] = wrapper;
        }
    }

    void remove(void* handle, Wrapper* wrapper) {
        if (auto it = permanent.find(handle); it != permanent.end() && it->second == wrapper) {
            permanent.erase(it);
        }
    }

    // The wrapper for `handle`; the first time no wrapper owns it, `make` makes
    // one (or null, when the handle names nothing of this kind).
    template <class Make> Wrapper* find_or_make(void* handle, Make make) {
        if (handle == nullptr) {
            return nullptr;
        }
        if (auto it = permanent.find(handle); it != permanent.end()) {
            return it->second;
        }
        if (auto it = temporary.find(handle); it != temporary.end()) {
            return it->second.get();
        }
        std::unique_ptr<Wrapper> made = make();
        if (!made) {
            return nullptr;
        }
        Wrapper* raw = made.get();
        temporary.emplace(handle, std::move(made));
        return raw;
    }

    // Drops the temporary wrapper of a handle that is gone, after `detach` has
    // cleared the handle from it so that it deletes nothing.
    template <class Detach> void release(void* handle, Detach detach) {
        if (auto it = temporary.find(handle); it != temporary.end()) {
            detach(*it->second);
            temporary.erase(it);
        }
    }
};

struct Maps {
    WrapperMap<CGdiObject> objects;
    WrapperMap<CDC> dcs;
};

void on_handle_released(void* handle);

Maps& maps() {
    // Never destroyed: stock wrappers must outlive every static that might
    // still hold a pointer to one at exit.
    static Maps* m = [] {
        auto* created = new Maps;
        quendrel::gfx::add_handle_release_observer(&on_handle_released);
        return created;
    }();
    return *m;
}

void on_handle_released(void* handle) {
    Maps& m = maps();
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
    maps().objects.remove(handle, wrapper);
}

CGdiObject* wrapper_for(HGDIOBJ handle) {
    return maps().objects.find_or_make(handle, [&] { return make_wrapper(handle); });
}

void register_permanent(HDC handle, CDC* wrapper) {
    maps().dcs.add(handle, wrapper);
}

void unregister_permanent(HDC handle, CDC* wrapper) {
    maps().dcs.remove(handle, wrapper);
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
