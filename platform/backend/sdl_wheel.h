#pragma once
// SDL's wheel events in the window system's terms: the distance turned in
// WHEEL_DELTA units (120 a notch, positive away from the user), whichever way
// the desktop's "natural" scrolling setting flips what SDL reports.

#include <SDL.h>

namespace quendrel::backend {

// A high-resolution wheel turns by fractions of a notch; those come through
// as fractions of WHEEL_DELTA.
int wheel_delta(const SDL_MouseWheelEvent& wheel);

} // namespace quendrel::backend
