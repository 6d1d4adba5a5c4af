// SDL's wheel events in WHEEL_DELTA units, whichever way SDL reports them.

#include "platform/backend/sdl_wheel.h"
#include "platform/win/win_user.h"

#include <gtest/gtest.h>

using quendrel::backend::wheel_delta;

TEST(SdlWheel, NotchesBecomeWheelDeltasTheWayTheWheelTurned) {
    struct Case {
        const char* name;
        Sint32 y;
        float preciseY;
        Uint32 direction;
        int delta;
    };
    // A positive result means the wheel turned away. A flipped event has its sign reversed, so -1
    // becomes 120 and 3 becomes -360. The precise amount is used when it is not zero: 0.25 with y
    // at 0 gives 30, while 0.0 with y at 1 falls back to the whole notch, 120.
    const Case cases[] = {
        {"one notch away", 1, 1.0f, SDL_MOUSEWHEEL_NORMAL, WHEEL_DELTA},
        {"two notches toward", -2, -2.0f, SDL_MOUSEWHEEL_NORMAL, -2 * WHEEL_DELTA},
        {"flipped: SDL says toward, it turned away", -1, -1.0f, SDL_MOUSEWHEEL_FLIPPED,
         WHEEL_DELTA},
        {"flipped the other way", 3, 3.0f, SDL_MOUSEWHEEL_FLIPPED, -3 * WHEEL_DELTA},
        {"a quarter notch of a fine wheel", 0, 0.25f, SDL_MOUSEWHEEL_NORMAL, WHEEL_DELTA / 4},
        {"no precise amount: the notches", 1, 0.0f, SDL_MOUSEWHEEL_NORMAL, WHEEL_DELTA},
        {"sideways only", 0, 0.0f, SDL_MOUSEWHEEL_NORMAL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zeroed first, so that fields no case sets, such as the sideways x, hold 0.
        SDL_MouseWheelEvent wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.y = c.y;
        wheel.preciseY = c.preciseY;
        wheel.direction = c.direction;
        EXPECT_EQ(wheel_delta(wheel), c.delta);
    }
}
