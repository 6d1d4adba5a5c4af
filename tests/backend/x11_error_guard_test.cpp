#include "platform/backend/x11_error_guard.h"

#include <gtest/gtest.h>

// After GoogleTest, whose names Xlib's macros (None, Bool) would replace.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

TEST(X11ErrorGuard, LetsOnlyAMessageToAGoneWindowPass) {
    struct Case {
        int request, error;
        bool passes;
    };
    const Case cases[] = {
        {X_SendEvent, BadWindow, true},
        {X_MapWindow, BadWindow, false}, // the program's own window requests stay fatal
        {X_SendEvent, BadValue, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "request " << c.request << ", error " << c.error);
        EXPECT_EQ(quendrel::backend::x11_error_is_message_to_a_gone_window(c.request, c.error),
                  c.passes);
    }
}

} // namespace
