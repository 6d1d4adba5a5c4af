/*
 * Translates SDL key codes and modifier masks into the window system's codes. Keys are matched
 * against three contiguous ranges first and a switch for the rest; modifiers go through a table of
 * bit pairs. Neither function keeps state between calls.
 */
#include "platform/backend/sdl_keys.h"

#include "platform/core/win_constants.h"
#include "platform/win/window_system.h"

namespace quendrel::backend {

UINT virtual_key(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        // SDL's letter codes are lower-case ASCII, virtual-key codes the upper-case letters:
        // SDLK_c gives 'A' + 2 = 'C'.
        return static_cast<UINT>('A' + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<UINT>('0' + (key - SDLK_0));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        // The twelve codes are consecutive on both sides, so the distance from F1 carries over:
        // SDLK_F5 gives 0x70 + 4 = 0x74.
        return 0x70 + static_cast<UINT>(key - SDLK_F1);
    }
    switch (key) {
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_END:
        return VK_END;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    // Left and right share one code from here on, so a caller cannot tell the sides apart.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDLK_SCROLLLOCK:
        return VK_SCROLL;
    default:
        return 0;
    }
}

UINT modifiers_of(Uint16 mod) {
    struct Modifier {
        int sdl;
        UINT ours;
    };
    static constexpr Modifier modifiers[] = {
        {KMOD_SHIFT, win::kModShift}, {KMOD_CTRL, win::kModControl},
        {KMOD_ALT, win::kModAlt},     {KMOD_CAPS, win::kModCapsLock},
        {KMOD_NUM, win::kModNumLock}, {KMOD_SCROLL, win::kModScrollLock},
    };
    UINT m = 0;
    for (const Modifier& k : modifiers) {
        // KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each hold a left and a right bit; testing for
        // equality would demand both keys down.
        if ((mod & k.sdl) != 0) {
            m |= k.ours;
        }
    }
    return m;
}

} // namespace quendrel::backend
