// The platform's lifetime inside one process: what exists before its owner is
// adopted, what outlives it finds nothing, and only one owner is in force.

#include "platform/afx/afx_platform.h"
#include "platform/afx/window/afx_window.h"
#include "platform/backend/display_scale.h"
#include "platform/backend/headless_backend.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/dlg_state.h"
#include "platform/gfx/bitmap.h"
#include "platform/core/program_name.h"
#include "platform/core/verify.h"
#include "platform/gfx/gdi.h"
#include "platform/win/win_user.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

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

LRESULT answer_forty_two(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return message == WM_USER ? 42 : DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST(PlatformLifetime, ClassesStayRightForPlatformsInTurn) {
    // Classes belong to the process: registered in the first platform, found
    // and working in the next, with their procedure, background and the
    // framework's generated names, while what a platform measured is its own.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto headless = desk();
        CPlatform platform(0, nullptr, headless);
        ASSERT_TRUE(platform.IsReady()) << platform.GetError();

        WNDCLASSA wc{};
        wc.lpfnWndProc = &answer_forty_two;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
        wc.lpszClassName = "in-turn";
        const bool registered = RegisterClassA(&wc) != 0;
        EXPECT_EQ(registered, round == 0); // the second platform finds it taken
        WNDCLASSA found{};
        ASSERT_TRUE(GetClassInfoA(nullptr, "in-turn", &found));
        EXPECT_EQ(found.lpfnWndProc, &answer_forty_two);

        HWND own = CreateWindowExA(0, "in-turn", "", WS_POPUP | WS_VISIBLE, 0, 0, 30, 20, nullptr,
                                   nullptr, nullptr, nullptr);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(SendMessageA(own, WM_USER, 0, 0), 42);

        CWnd framework;
        LPCSTR name = AfxRegisterWndClass(0);
        static std::string firstName;
        if (round == 0) {
            firstName = name;
        }
        EXPECT_EQ(firstName, name);
        ASSERT_TRUE(framework.CreateEx(0, name, "framework", WS_POPUP | WS_VISIBLE, 40, 0, 30, 20,
                                       nullptr, nullptr));

        headless->pump();
        // The class's system-colour background, erased with this platform's brush.
        const quendrel::gfx::Bitmap shot = headless->snapshot(own);
        ASSERT_FALSE(shot.empty());
        EXPECT_EQ(quendrel::gfx::colorref_from_pixel(shot.at(5, 5)), GetSysColor(COLOR_WINDOW));
        EXPECT_NE(GetDialogBaseUnits(), 0);
    }
}

#if defined(QUENDREL_CHECKS)
TEST(PlatformLifetimeDeathTest, ARoomSlotReadAsAnotherTypeStops) {
    struct Stranger final : quendrel::core::RoomState {};
    CPlatform platform(0, nullptr, desk());
    quendrel::dlg::dlg_state(); // the dialog room's slot, as its files make it
    EXPECT_DEATH(quendrel::core::room_state<Stranger>(quendrel::core::Room::Dlg),
                 "read as the type it was made as");
}
#endif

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
