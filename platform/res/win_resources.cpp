#include "platform/res/win_resources.h"

#include "platform/core/debug_channel.h"
#include "platform/gfx/gdi.h"
#include "platform/res/icon_resource.h"
#include "platform/res/resource_registry.h"

#include <string>

namespace {

using quendrel::res::NameOrId;
using quendrel::res::ResourceEntry;

const ResourceEntry* entry_of(HRSRC resource) {
    // HRSRC values are addresses of registered entries, which live for the
    // whole process; only ones found in the registry are trusted.
    for (const auto* entry : quendrel::res::all_resources()) {
        if (reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(entry)) == resource) {
            return entry;
        }
    }
    return nullptr;
}

// A resource name as the resource script writes it: a string, or #number.
std::string describe(LPCSTR name) {
    std::string out;
    if (IS_INTRESOURCE(name)) {
        out = '#';
        out += std::to_string(reinterpret_cast<std::uintptr_t>(name));
    } else {
        out = '"';
        out.append(name).push_back('"');
    }
    return out;
}

} // namespace

namespace quendrel::res {
HINSTANCE program_instance() {
    // Any fixed non-null value serves; this is the usual base of a program image.
    return reinterpret_cast<HINSTANCE>(std::uintptr_t{0x400000});
}
} // namespace quendrel::res

HRSRC FindResourceExA(HMODULE /*module*/, LPCSTR type, LPCSTR name, WORD language) {
    if (!type || !name) {
        return nullptr;
    }
    const auto* entry =
        quendrel::res::find_resource(NameOrId::from(type), NameOrId::from(name), language);
    if (entry == nullptr) {
        QUENDREL_DEBUG_LOG(Res, "no resource %s of type %s", describe(name).c_str(),
                           describe(type).c_str());
    }
    return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(entry));
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    return FindResourceExA(module, type, name, quendrel::res::kAnyLanguage);
}

HGLOBAL LoadResource(HMODULE /*module*/, HRSRC resource) {
    const auto* entry = entry_of(resource);
    return entry ? static_cast<HGLOBAL>(entry->data.data()) : nullptr;
}

const void* LockResource(HGLOBAL data) {
    return data;
}

DWORD SizeofResource(HMODULE /*module*/, HRSRC resource) {
    const auto* entry = entry_of(resource);
    return entry ? static_cast<DWORD>(entry->data.size()) : 0;
}

HINSTANCE AfxFindResourceHandle(LPCSTR /*name*/, LPCSTR /*type*/) {
    return quendrel::res::program_instance();
}

HINSTANCE AfxGetResourceHandle() {
    return quendrel::res::program_instance();
}

HICON LoadIconA(HINSTANCE /*instance*/, LPCSTR name) {
    if (!name) {
        return nullptr;
    }
    return quendrel::res::load_icon(NameOrId::from(name), GetSystemMetrics(SM_CXICON),
                                    GetSystemMetrics(SM_CYICON));
}
