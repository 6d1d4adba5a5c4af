#pragma once
// What the two SDL-based adapters (embed_sdl, embed_imgui) share: SDL's keys
// and modifiers as the platform's virtual-key codes and MOD_* flags, the
// X connection's descriptor, and their loops' sleep on it beside the platform's.
//
// Copy this file with the adapter you start from.

#include "platform/afx/afx_embedded.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

// A key the platform has no code for gives 0.
inline UINT VirtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<UINT>('A' + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<UINT>('0' + (key - SDLK_0));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return 0x70 + static_cast<UINT>(key - SDLK_F1); // VK_F1...VK_F12
    }
    switch (key) {
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_RETURN:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_END:
        return VK_END;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    default:
        return 0;
    }
}

inline UINT ModifiersOf(Uint16 mod) {
    return ((mod & KMOD_SHIFT) != 0 ? MOD_SHIFT : 0) | ((mod & KMOD_CTRL) != 0 ? MOD_CONTROL : 0) |
           ((mod & KMOD_ALT) != 0 ? MOD_ALT : 0);
}

// Where SDL reads its window system's events, for poll(); -1 when it is not X11.
inline int DisplayDescriptor(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        return ConnectionNumber(info.info.x11.display);
    }
    return -1;
}

// Sleeps until SDL or the platform has something, or the platform's next
// timer is due; at once when SDL's queue already holds events. `displayFd`
// is DisplayDescriptor's: without it a short timeout stands in for it.
inline void WaitForSdlOrPlatform(int displayFd) {
    // Events a render read from the connection wait in SDL's queue, where
    // poll() cannot see them.
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        return;
    }
    pollfd fds[2] = {{AfxGetWakeDescriptor(), POLLIN, 0}, {displayFd, POLLIN, 0}};
    int timeout = AfxGetNextTimerDelay();
    if (displayFd == -1 && (timeout < 0 || timeout > 10)) {
        timeout = 10;
    }
    poll(fds, displayFd == -1 ? 1 : 2, timeout);
}
