#pragma once
// SDL key codes and modifier states in the window system's terms.

#include "platform/core/win_types.h"

#include <SDL.h>

namespace quendrel::backend {

// The virtual-key code of an SDL key, or 0 for keys the window system does
// not name.
UINT virtual_key(SDL_Keycode key);
// kMod* bits from SDL modifier state.
UINT modifiers_of(Uint16 mod);

} // namespace quendrel::backend
