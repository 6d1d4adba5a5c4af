#include "platform/backend/sdl_wheel.h"

#include "platform/win/win_user.h"

#include <cmath>

namespace quendrel::backend {

int wheel_delta(const SDL_MouseWheelEvent& wheel) {
    // The precise amount where SDL has it, the whole notches otherwise.
    long delta = std::lround(static_cast<double>(wheel.preciseY) * WHEEL_DELTA);
    if (delta == 0) {
        delta = static_cast<long>(wheel.y) * WHEEL_DELTA;
    }
    // Flipped: SDL reports the opposite of the way the wheel turned.
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        delta = -delta;
    }
    return static_cast<int>(delta);
}

} // namespace quendrel::backend
