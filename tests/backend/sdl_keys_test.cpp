// SDL's keys and modifier states in the window system's terms, the lock keys
// and their toggles included.

#include "platform/backend/sdl_keys.h"
#include "platform/core/win_constants.h"
#include "platform/win/window_system.h"

#include <gtest/gtest.h>

namespace win = quendrel::win;
using quendrel::backend::modifiers_of;
using quendrel::backend::virtual_key;

// Each expectation prints the SDL key code, and a failed row does not stop the rest from being
// checked.
TEST(SdlKeys, LockAndNavigationKeysHaveTheirVirtualKeys) {
    struct Case {
        SDL_Keycode sdl;
        UINT vk;
    };
    // Right Shift is expected as plain VK_SHIFT, without its side.
    const Case cases[] = {
        {SDLK_CAPSLOCK, VK_CAPITAL},  {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
        {SDLK_SCROLLLOCK, VK_SCROLL}, {SDLK_RSHIFT, VK_SHIFT},
        {SDLK_PAGEUP, VK_PRIOR},      {SDLK_PAGEDOWN, VK_NEXT},
        {SDLK_HOME, VK_HOME},         {SDLK_END, VK_END},
        {SDLK_INSERT, VK_INSERT},     {SDLK_DELETE, VK_DELETE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(virtual_key(c.sdl), c.vk) << c.sdl;
    }
}

TEST(SdlKeys, ModifiersCarryHeldKeysAndToggles) {
    struct Case {
        // An int, because joining KMOD values with | gives one; the cast at the call narrows it to
        // the 16 bits SDL keeps modifiers in.
        int sdl;
        UINT ours;
    };
    // Keys from either side give the same flag, as the two Shift rows show. The last row checks
    // that a held key and two toggles are reported together instead of one hiding the others.
    const Case cases[] = {
        {KMOD_NONE, 0},
        {KMOD_LSHIFT, win::kModShift},
        {KMOD_RCTRL, win::kModControl},
        {KMOD_LALT, win::kModAlt},
        {KMOD_CAPS, win::kModCapsLock},
        {KMOD_NUM, win::kModNumLock},
        {KMOD_SCROLL, win::kModScrollLock},
        {KMOD_RSHIFT | KMOD_CAPS | KMOD_NUM, win::kModShift | win::kModCapsLock | win::kModNumLock},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(modifiers_of(static_cast<Uint16>(c.sdl)), c.ours) << c.sdl;
    }
}
