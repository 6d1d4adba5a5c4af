// What the drawing room says on the diagnostic channel where it approximates
// or refuses.

#include "gdi_fixture.h"
#include "platform/core/debug_channel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Switches the gdi room on around each test and off afterwards; the variable changes before each
// reread, so the reread sees the new value.
class GdiDiagnostics : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QUENDREL_DEBUG", "gdi", 1);
        quendrel::core::reread_debug_rooms();
    }
    void TearDown() override {
        unsetenv("QUENDREL_DEBUG");
        quendrel::core::reread_debug_rooms();
    }
    // Stderr is redirected only while the action runs; GoogleTest allows one such capture at a
    // time, so an action must not start another.
    static std::string heard(const std::function<void()>& action) {
        ::testing::internal::CaptureStderr();
        action();
        return ::testing::internal::GetCapturedStderr();
    }
};

} // namespace

TEST_F(GdiDiagnostics, ApproximationsAndRefusalsAreSaid) {
    quendrel::gfx::testing::MemorySurface surface(8, 8, RGB(0, 0, 0));
    HDC dc = surface.dc();
    struct Case {
        const char* name;
        std::function<void()> action;
        const char* said; // empty: nothing to say
    };
    // Filled in by the actions, so that creation happens inside the capture; deleted after the
    // loop.
    HPEN solid = nullptr;
    HPEN dashed = nullptr;
    HFONT slanted = nullptr;
    HFONT upright = nullptr;
    // Deleted before the loop, so the last case's second delete is the refusal being listened for.
    HBRUSH deleted = CreateSolidBrush(RGB(1, 2, 3));
    DeleteObject(deleted);
    // Escapement counts tenths of a degree: 900 is exactly one quarter turn and passes silently,
    // 450 is half of one and is reported as rounded to 1.
    const Case cases[] = {
        {"dashed pen", [&] { dashed = CreatePen(PS_DASH, 1, 0); },
         "quendrel[gdi]: dashed pen (style 1) drawn solid\n"},
        {"solid pen", [&] { solid = CreatePen(PS_SOLID, 1, 0); }, ""},
        {"escapement", [&] { slanted = CreateFontA(12, 0, 450, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ""); },
         "quendrel[gdi]: escapement 450 rounded to 1 quarter turn(s)\n"},
        {"quarter turn",
         [&] { upright = CreateFontA(12, 0, 900, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ""); }, ""},
        {"TA_UPDATECP", [&] { SetTextAlign(dc, TA_UPDATECP); },
         "quendrel[gdi]: TA_UPDATECP ignored: text is drawn at the point given\n"},
        {"bad bytes", [&] { TextOutA(dc, 0, 0, "a\xFF\xFE", 3); },
         "quendrel[gdi]: text with 2 bad UTF-8 byte(s) drawn as U+FFFD\n"},
        {"deleted handle", [&] { EXPECT_FALSE(DeleteObject(deleted)); },
         "quendrel[gdi]: unknown or deleted handle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = heard(c.action);
        // Silence needs its own comparison: an empty prefix would match any output.
        if (*c.said == '\0') {
            EXPECT_EQ(line, "");
        } else {
            // rfind from position 0 matches only at the start, so text may follow the expected
            // words.
            EXPECT_EQ(line.rfind(c.said, 0), 0u) << line;
        }
    }
    DeleteObject(solid);
    DeleteObject(dashed);
    DeleteObject(slanted);
    DeleteObject(upright);
}
