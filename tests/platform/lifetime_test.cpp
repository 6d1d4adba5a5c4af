// The platform's lifetime inside one process: what exists before its owner is
// adopted, what outlives it finds nothing, and only one owner is in force.

#include "platform/afx/afx_platform.h"
#include "platform/afx/window/afx_window.h"
#include "platform/backend/display_scale.h"
#include "platform/backend/headless_backend.h"
#include "platform/core/program_name.h"
#include "platform/core/verify.h"
#include "platform/gfx/gdi.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

std::shared_ptr<quendrel::backend::HeadlessBackend> desk() {
    return std::make_shared<quendrel::backend::HeadlessBackend>();
}

TEST(PlatformLifetime, ObjectsMadeBeforeTheOwnerAreItsOwn) {
    // As a static constructor would, before any platform exists.
    HPEN early = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    ASSERT_NE(early, nullptr);
    {
        CPlatform platform(0, nullptr, desk());
        ASSERT_TRUE(platform.IsReady()) << platform.GetError();
        EXPECT_EQ(GetObjectType(early), static_cast<DWORD>(OBJ_PEN));
    }
    // Released with the platform: the handle names nothing now.
    EXPECT_EQ(GetObjectType(early), 0u);
    EXPECT_FALSE(DeleteObject(early));
}

TEST(PlatformLifetime, WhatOutlivesThePlatformFindsItsHandlesGone) {
    CWnd window;
    CPen pen;
    HGDIOBJ stale = nullptr;
    {
        CPlatform platform(0, nullptr, desk());
        ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "outlives", WS_POPUP | WS_VISIBLE, 0,
                                    0, 50, 40, nullptr, nullptr));
        ASSERT_TRUE(pen.CreatePen(PS_SOLID, 1, RGB(4, 5, 6)));
        stale = pen.GetSafeHandle();
    }
    EXPECT_EQ(window.GetSafeHwnd(), nullptr); // the teardown destroyed the window
    // A new platform never gives the old handle to a new object.
    CPlatform next(0, nullptr, desk());
    HPEN fresh = CreatePen(PS_SOLID, 1, RGB(7, 8, 9));
    EXPECT_NE(reinterpret_cast<HGDIOBJ>(fresh), stale);
    EXPECT_EQ(GetObjectType(stale), 0u);
    DeleteObject(fresh);
} // the pen's and the window's destructors run after both platforms

TEST(PlatformLifetime, OnlyOneOwnerIsInForce) {
    CPlatform first(0, nullptr, desk());
    ASSERT_TRUE(first.IsReady());
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 1, 1));
    {
        CPlatform second(0, nullptr, desk());
        EXPECT_FALSE(second.IsReady());
        EXPECT_STRNE(second.GetError(), "");
    }
    // The refused one tore nothing down.
    EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
    EXPECT_TRUE(DeleteObject(pen));
}

// The platform's messages begin with the name of the program it serves,
// "quendrel" unless the program gives its own; a platform refused because
// another is in force leaves the name alone.
TEST(PlatformLifetime, ItsMessagesNameTheProgram) {
    {
        CPlatform plot(0, nullptr, desk(), "quendrel-plot");
        ASSERT_TRUE(plot.IsReady());
        EXPECT_EQ(quendrel::core::program_name(), "quendrel-plot");
        EXPECT_EQ(quendrel::backend::parse_scale_override("abc").complaint.rfind(
                      "quendrel-plot: ignoring QUENDREL_SCALE=\"abc\"", 0),
                  0u);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH(quendrel::core::verify_failed("a rule", "file.cpp", 1),
                     "^quendrel-plot: check failed: a rule");
        CPlatform second(0, nullptr, desk(), "other");
        EXPECT_STREQ(second.GetError(), "other: a platform is already in force");
        EXPECT_EQ(quendrel::core::program_name(), "quendrel-plot");
    }
    CPlatform plain(0, nullptr, desk());
    EXPECT_EQ(quendrel::core::program_name(), "quendrel");
}

} // namespace
