#pragma once
// The resource functions of the public face, under the original platform's
// names. The program has one module: every embedded .res image belongs to it,
// and any module handle (null included) names it.
//
// Text comes back as UTF-8, the program's text encoding.

#include "platform/core/win_constants.h"
#include "platform/core/win_types.h"

using HGLOBAL = const void*;

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
inline HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type) {
    return FindResourceA(module, name, type);
}
// The resource's bytes stay where they are for the whole process; "loading"
// and "locking" only hand out their address.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
const void* LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);

// The module that holds resource `name` of `type`: the program's module.
HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type);
HINSTANCE AfxGetResourceHandle();

// The icon at the system's large icon size (SM_CXICON × SM_CYICON). Loading the
// same icon twice gives the same shared handle.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
inline HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    return LoadIconA(instance, name);
}

// Copies string `id` into `buffer` (at most size - 1 bytes and a terminator,
// never splitting a character) and returns its length in bytes; 0 when absent.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferSize);
inline int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int bufferSize) {
    return LoadStringA(instance, id, buffer, bufferSize);
}

namespace quendrel::res {
// The handle that stands for the program's module.
HINSTANCE program_instance();
} // namespace quendrel::res
