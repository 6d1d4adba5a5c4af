#include "platform/afx/gdi/handle_maps.h"

#include "platform/afx/gdi/afx_dc.h"
#include "platform/afx/gdi/afx_gdi.h"

#include <memory>
#include <unordered_map>

namespace quendrel::afx {
namespace {

struct Maps {
    std::unordered_map<void*, CGdiObject*> permanentObjects;
    std::unordered_map<void*, std::unique_ptr<CGdiObject>> temporaryObjects;
    std::unordered_map<void*, CDC*> permanentDCs;
    std::unordered_map<void*, std::unique_ptr<CDC>> temporaryDCs;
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
    if (auto it = m.temporaryObjects.find(handle); it != m.temporaryObjects.end()) {
        it->second->m_hObject = nullptr; // the handle is gone; nothing to delete
        m.temporaryObjects.erase(it);
    }
    if (auto it = m.temporaryDCs.find(handle); it != m.temporaryDCs.end()) {
        it->second->m_hDC = nullptr;
        it->second->m_hAttribDC = nullptr;
        m.temporaryDCs.erase(it);
    }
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
    if (handle != nullptr) {
        maps().permanentObjects[handle] = wrapper;
    }
}

void unregister_permanent(HGDIOBJ handle, CGdiObject* wrapper) {
    auto& permanent = maps().permanentObjects;
    if (auto it = permanent.find(handle); it != permanent.end() && it->second == wrapper) {
        permanent.erase(it);
    }
}

CGdiObject* wrapper_for(HGDIOBJ handle) {
    if (handle == nullptr) {
        return nullptr;
    }
    Maps& m = maps();
    if (auto it = m.permanentObjects.find(handle); it != m.permanentObjects.end()) {
        return it->second;
    }
    if (auto it = m.temporaryObjects.find(handle); it != m.temporaryObjects.end()) {
        return it->second.get();
    }
    auto wrapper = make_wrapper(handle);
    if (!wrapper) {
        return nullptr; // not (or no longer) a drawing object
    }
    CGdiObject* raw = wrapper.get();
    m.temporaryObjects.emplace(handle, std::move(wrapper));
    return raw;
}

void register_permanent(HDC handle, CDC* wrapper) {
    if (handle != nullptr) {
        maps().permanentDCs[handle] = wrapper;
    }
}

void unregister_permanent(HDC handle, CDC* wrapper) {
    auto& permanent = maps().permanentDCs;
    if (auto it = permanent.find(handle); it != permanent.end() && it->second == wrapper) {
        permanent.erase(it);
    }
}

CDC* wrapper_for(HDC handle) {
    if (handle == nullptr) {
        return nullptr;
    }
    Maps& m = maps();
    if (auto it = m.permanentDCs.find(handle); it != m.permanentDCs.end()) {
        return it->second;
    }
    if (auto it = m.temporaryDCs.find(handle); it != m.temporaryDCs.end()) {
        return it->second.get();
    }
    const DWORD type = GetObjectType(reinterpret_cast<HGDIOBJ>(handle));
    if (type != OBJ_DC && type != OBJ_MEMDC) {
        return nullptr;
    }
    auto wrapper = std::make_unique<CDC>();
    wrapper->m_hDC = handle;
    wrapper->m_hAttribDC = handle;
    CDC* raw = wrapper.get();
    m.temporaryDCs.emplace(handle, std::move(wrapper));
    return raw;
}

} // namespace quendrel::afx
