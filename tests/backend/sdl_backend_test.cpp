// The SDL backend on a real X server (Xvfb, started here on a free display):
// the desktop shows exactly the pixels the headless backend composes, at
// their own size or enlarged into square blocks, and input on the enlarged
// window (clicks, the wheel, the pointer leaving) lands on the unscaled
// points. Also how programs fail when no display can be reached.

#include "platform/afx/afx_platform.h"
#include "platform/backend/headless_backend.h"
#include "platform/backend/sdl_backend.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/png_io.h"
#include "platform/win/backend.h"
#include "platform/win/win_user.h"
#include "platform/win/window_system.h"
#include "tests/backend/x11_gone_window.h"
#include "tests/support/run_command.h"
#include "tests/support/xvfb_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// After the rest: Xlib's macros would clash with their names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using quendrel::testing::find_program;
using quendrel::testing::Xvfb;
using namespace std::chrono_literals;

// What the last mouse presses reached, in the receiving window's coordinates.
struct Presses {
    HWND window = nullptr;
    POINT client{-1, -1};
    int count = 0;
    int onFrame = 0;
};
Presses g_presses;

LRESULT colour_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) {
        g_presses.window = hwnd;
        g_presses.client = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ++g_presses.count;
    }
    if (message == WM_NCLBUTTONDOWN) {
        ++g_presses.onFrame;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        HBRUSH brush =
            CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
        FillRect(dc, &client, brush);
        DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
        // A diagonal, so that any offset or flip shows.
        for (int i = 0; i < client.right && i < client.bottom; ++i) {
            SetPixel(dc, i, i, RGB(0x12, 0x34, 0x56));
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

struct Scene {
    HWND top = nullptr;
    HWND overlapping = nullptr; // the child drawn above the other
};

// A captioned window with two overlapping children, at (20, 30) on screen.
Scene build_scene() {
    quendrel::win::register_class("scene", 0, nullptr, &colour_proc);
    HWND top = CreateWindowExA(0, "scene", "Scene",
                               WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 20,
                               30, 160, 120, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrA(top, GWLP_USERDATA, RGB(0xC0, 0xC0, 0xC0));
    HWND a = CreateWindowExA(WS_EX_STATICEDGE | WS_EX_CLIENTEDGE, "scene", "",
                             WS_CHILD | WS_VISIBLE, 10, 10, 80, 50, top, nullptr, nullptr, nullptr);
    SetWindowLongPtrA(a, GWLP_USERDATA, RGB(0xFF, 0x80, 0x00));
    HWND b = CreateWindowExA(0, "scene", "", WS_CHILD | WS_VISIBLE, 60, 40, 120, 60, top, nullptr,
                             nullptr, nullptr);
    SetWindowLongPtrA(b, GWLP_USERDATA, RGB(0x00, 0x40, 0xFF));
    InvalidateRect(top, nullptr, TRUE);
    return {top, b};
}

quendrel::gfx::Bitmap headless_composition() {
    auto headless = std::make_shared<quendrel::backend::HeadlessBackend>(CSize(320, 240));
    CPlatform platform(0, nullptr, headless);
    const HWND top = build_scene().top;
    headless->pump();
    return headless->snapshot(top);
}

using quendrel::testing::run_command;

// Sets an environment variable for the length of a test, or removes it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_saved = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_saved) {
            setenv(m_name, m_saved->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_saved;
};

class SdlBackend : public ::testing::Test {
protected:
    // Windows go before the server does, even when an assertion ends the test.
    void TearDown() override {
        m_platform.reset();
        m_display.reset();
    }
    // SDL keeps its display connection for the life of the process, so all
    // tests of a process share one server, stopped after the last.
    static void TearDownTestSuite() { s_server.reset(); }

    // Starts the server and an SDL backend on it; m_sdl stays null (and the
    // test is skipped or failed) when that cannot be done.
    void open_desktop(const char* scale) {
        const std::string xvfb = find_program("Xvfb");
        if (xvfb.empty()) {
            GTEST_SKIP()
                << "Xvfb is not installed (Debian package xvfb); the real-window test needs it";
        }
        m_import = find_program("import");
        EXPECT_FALSE(m_import.empty())
            << "ImageMagick's import is needed to read the X server's pixels";
        if (s_server == nullptr) {
            s_server = std::make_unique<Xvfb>();
            EXPECT_TRUE(s_server->start(xvfb)) << "could not start " << xvfb;
        }
        if (m_import.empty() || s_server->display().empty()) {
            return;
        }
        m_display.emplace("DISPLAY", s_server->display().c_str());
        const ScopedEnv setting("QUENDREL_SCALE", scale);
        std::string error;
        m_sdl = quendrel::backend::create_sdl_backend(error);
        EXPECT_NE(m_sdl, nullptr) << error;
        if (m_sdl != nullptr) {
            m_platform.emplace(0, nullptr, m_sdl);
        }
    }

    // Runs the loop's work and the desktop's events for a while, or until
    // `done` says so.
    void pump_for(std::chrono::milliseconds span, const std::function<bool()>& done = {}) {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until && !(done && done())) {
            quendrel::win::pump_ready();
            std::vector<quendrel::win::InputEvent> events;
            m_sdl->wait_events(20, events);
            for (const auto& e : events) {
                quendrel::win::deliver_input(e);
            }
        }
        quendrel::win::pump_ready();
    }

    // Lets the server map the window, then shows the image once more.
    void settle(HWND top) {
        pump_for(700ms);
        RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        quendrel::win::pump_ready();
    }

    std::optional<quendrel::gfx::Bitmap> grab_screen() {
        const fs::path shot =
            fs::temp_directory_path() / ("quendrel-xvfb-" + std::to_string(getpid()) + ".png");
        const std::string command = m_import + " -display " + s_server->display() +
                                    " -window root png24:" + shot.string() + " 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        auto screen = quendrel::gfx::read_png(shot.string());
        fs::remove(shot);
        return screen;
    }

    void xdotool(const std::string& arguments) {
        const std::string command =
            "xdotool " + arguments + " >/dev/null 2>&1"; // DISPLAY is ours by now
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // How many screen pixels of the window at `at` (physical) differ from
    // `image` enlarged `factor` times.
    static int mismatches(const quendrel::gfx::Bitmap& screen, const quendrel::gfx::Bitmap& image,
                          POINT at, int factor) {
        int wrong = 0;
        for (int y = 0; y < image.height() * factor; ++y) {
            for (int x = 0; x < image.width() * factor; ++x) {
                if ((screen.at(at.x + x, at.y + y) & 0xFFFFFF) !=
                    image.at(x / factor, y / factor)) {
                    ++wrong;
                }
            }
        }
        return wrong;
    }

    static inline std::unique_ptr<Xvfb> s_server;
    std::string m_import;
    std::optional<ScopedEnv> m_display;
    std::shared_ptr<quendrel::win::Backend> m_sdl;
    std::optional<CPlatform> m_platform;
};

TEST_F(SdlBackend, TheDesktopShowsTheComposedPixels) {
    const quendrel::gfx::Bitmap expected = headless_composition();
    ASSERT_EQ(expected.width(), 160);
    open_desktop(nullptr);
    if (m_sdl == nullptr) {
        return;
    }
    const HWND top = build_scene().top;
    settle(top);
    const auto screen = grab_screen();
    ASSERT_TRUE(screen.has_value());
    EXPECT_EQ(mismatches(*screen, expected, POINT{20, 30}, 1), 0);
    // Outside the window the server's black background stays.
    EXPECT_EQ(screen->at(10, 10) & 0xFFFFFF, 0u);
    EXPECT_EQ(screen->at(20 + 160, 30 + 120) & 0xFFFFFF, 0u);
}

TEST_F(SdlBackend, ScaledEachPixelIsASquareBlockAndInputMapsBack) {
    const quendrel::gfx::Bitmap expected = headless_composition();
    open_desktop("2");
    if (m_sdl == nullptr) {
        return;
    }
    // The window system keeps its own units: the screen is half the server's.
    EXPECT_EQ(m_sdl->screen_size(), CSize(320, 240));
    const Scene scene = build_scene();
    settle(scene.top);
    auto screen = grab_screen();
    ASSERT_TRUE(screen.has_value());
    EXPECT_EQ(mismatches(*screen, expected, POINT{40, 60}, 2), 0);
    EXPECT_EQ(screen->at(39, 59) & 0xFFFFFF, 0u);
    EXPECT_EQ(screen->at(40 + 320, 60 + 240) & 0xFFFFFF, 0u);

    g_presses = {};
    // The caption's middle is draggable for the desktop, so SDL keeps that
    // press to itself. A hit test fed screen pixels unmapped would read that
    // point as client area and let the press through.
    RECT frame;
    GetWindowRect(scene.top, &frame);
    const int captionY = (frame.top + 3 + 9) * 2;
    xdotool("mousemove " + std::to_string((frame.left + 80) * 2) + " " + std::to_string(captionY) +
            " click 1");

    // The odd screen pixel of a block still belongs to that block's point.
    POINT target{7, 5};
    ClientToScreen(scene.overlapping, &target);
    xdotool("mousemove " + std::to_string(target.x * 2 + 1) + " " +
            std::to_string(target.y * 2 + 1) + " click 1");
    pump_for(3s, [] { return g_presses.count > 0; });
    EXPECT_EQ(g_presses.window, scene.overlapping);
    EXPECT_EQ(g_presses.client.x, 7);
    EXPECT_EQ(g_presses.client.y, 5);
    EXPECT_EQ(g_presses.onFrame, 0);
    EXPECT_EQ(g_presses.count, 1);

    // Placing the window places it at twice the position; the desktop's own
    // moves come back halved.
    SetWindowPos(scene.top, nullptr, 50, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    settle(scene.top);
    screen = grab_screen();
    ASSERT_TRUE(screen.has_value());
    EXPECT_EQ(mismatches(*screen, expected, POINT{100, 80}, 2), 0);

    xdotool("search --name '^Scene$' windowmove 121 61");
    RECT moved{};
    pump_for(3s, [&] {
        GetWindowRect(scene.top, &moved);
        return moved.left != 50;
    });
    EXPECT_EQ(moved.left, 60);
    EXPECT_EQ(moved.top, 30);
    EXPECT_EQ(moved.right - moved.left, 160);
}

// SDL wakes its wait with a message to its newest window over a second
// connection; when the window goes first, the server answers BadWindow.
// A worker's post wakes the loop sleeping in SDL's wait at once: nothing else
// is due (the only timer, there to bound the test, is seconds away).
std::atomic<std::int64_t> g_receivedAt{0};
bool g_boundReached = false;

LRESULT wake_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 7) {
        g_receivedAt = std::chrono::steady_clock::now().time_since_epoch().count();
        return 0;
    }
    if (message == WM_TIMER) {
        g_boundReached = true;
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A chart's paint in miniature: a scale and a trace image, the trace
// scrolled four pixels per step within its image and drawn at its right
// edge, composed (scale, trace ORed over it) and copied to the window, so
// that the desktop hears of each step as the plot's move and a strip.
struct Strip {
    HDC scale = nullptr;
    HDC trace = nullptr;
    int steps = 0;
};
Strip g_strip;
constexpr int kStripWidth = 200;
constexpr int kStripHeight = 90;

LRESULT strip_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HDC composed = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, kStripWidth, kStripHeight);
        HBITMAP old = SelectObject(composed, bitmap);
        BitBlt(composed, 0, 0, kStripWidth, kStripHeight, g_strip.scale, 0, 0, SRCCOPY);
        BitBlt(composed, 0, 0, kStripWidth, kStripHeight, g_strip.trace, 0, 0, SRCPAINT);
        BitBlt(dc, 0, 0, kStripWidth, kStripHeight, composed, 0, 0, SRCCOPY);
        SelectObject(composed, old);
        DeleteObject(bitmap);
        DeleteDC(composed);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HDC strip_image(COLORREF fill) {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, CreateCompatibleBitmap(nullptr, kStripWidth, kStripHeight));
    const RECT all{0, 0, kStripWidth, kStripHeight};
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    return dc;
}

void strip_step(HWND chart) {
    const RECT plot{10, 5, kStripWidth - 5, kStripHeight - 5};
    BitBlt(g_strip.trace, plot.left, plot.top, plot.right - plot.left, plot.bottom - plot.top,
           g_strip.trace, plot.left + 4, plot.top, SRCCOPY);
    const RECT opened{plot.right - 4, plot.top, plot.right, plot.bottom};
    FillRect(g_strip.trace, &opened, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const int row = 10 + (g_strip.steps * 7) % 70;
    for (int x = plot.right - 4; x < plot.right; ++x) {
        SetPixel(g_strip.trace, x, row, RGB(0x00, 0xFF, 0x00));
    }
    ++g_strip.steps;
    InvalidateRect(chart, nullptr, FALSE);
}

// The screen after steps of a chart-like window (moves and strips), after an
// expose, a resize and a maximise shows exactly the window's image.
TEST_F(SdlBackend, TheScreenFollowsStepsExposesAResizeAndAMaximise) {
    open_desktop(nullptr);
    if (m_sdl == nullptr) {
        return;
    }
    quendrel::win::register_class("scene", 0, nullptr, &colour_proc);
    quendrel::win::register_class("strip", 0, nullptr, &strip_proc);
    g_strip = Strip{strip_image(RGB(0x00, 0x00, 0x80)), strip_image(RGB(0, 0, 0)), 0};
    for (int y = 15; y < kStripHeight - 5; y += 20) {
        for (int x = 10; x < kStripWidth - 5; x += 5) {
            SetPixel(g_strip.scale, x, y, RGB(0xC0, 0xC0, 0xC0));
        }
    }
    const HWND top = CreateWindowExA(
        0, "scene", "Steps", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_MAXIMIZEBOX, 20, 30,
        kStripWidth + 40, kStripHeight + 60, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(top, nullptr);
    SetWindowLongPtrA(top, GWLP_USERDATA, RGB(0xC0, 0xC0, 0xC0));
    const HWND chart = CreateWindowExA(0, "strip", "", WS_CHILD | WS_VISIBLE, 10, 10, kStripWidth,
                                       kStripHeight, top, nullptr, nullptr, nullptr);
    settle(top);
    const auto expect_screen = [&](const char* when) {
        quendrel::win::pump_ready();
        pump_for(150ms);
        const auto image = quendrel::win::window_image(top);
        const auto screen = grab_screen();
        ASSERT_TRUE(screen.has_value());
        RECT at;
        GetWindowRect(top, &at);
        EXPECT_EQ(mismatches(*screen, *image, POINT{at.left, at.top}, 1), 0) << when;
    };
    for (int i = 0; i < 30; ++i) {
        strip_step(chart);
        if (i % 3 != 0) {
            strip_step(chart); // two steps to a frame
        }
        quendrel::win::pump_ready();
        if (i % 10 == 9) {
            ASSERT_NO_FATAL_FAILURE(expect_screen("after steps"));
        }
    }
    // An expose shows the whole image again.
    xdotool("search --name '^Steps$' windowunmap --sync windowmap --sync");
    pump_for(300ms);
    ASSERT_NO_FATAL_FAILURE(expect_screen("after the window was unmapped and mapped"));
    SetWindowPos(top, nullptr, 0, 0, kStripWidth + 80, kStripHeight + 90,
                 SWP_NOMOVE | SWP_NOZORDER);
    for (int i = 0; i < 5; ++i) {
        strip_step(chart);
        quendrel::win::pump_ready();
    }
    ASSERT_NO_FATAL_FAILURE(expect_screen("after a resize"));
    SendMessageA(top, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    pump_for(300ms);
    for (int i = 0; i < 5; ++i) {
        strip_step(chart);
        quendrel::win::pump_ready();
    }
    ASSERT_NO_FATAL_FAILURE(expect_screen("maximised"));
    DestroyWindow(top);
    DeleteDC(g_strip.scale);
    DeleteDC(g_strip.trace);
}

TEST_F(SdlBackend, AWorkersPostWakesTheLoopAtOnce) {
    open_desktop(nullptr);
    if (m_sdl == nullptr) {
        return;
    }
    if (!quendrel::win::is_class_registered("wake")) {
        quendrel::win::register_class("wake", 0, nullptr, &wake_proc);
    }
    const HWND window = CreateWindowExA(0, "wake", "wake", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30,
                                        nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    pump_for(300ms); // the window is mapped and shown; nothing is left to do
    SetTimer(window, 1, 5000, nullptr);
    g_receivedAt = 0;
    g_boundReached = false;
    std::atomic<std::int64_t> postedAt{0};
    std::thread worker([&] {
        std::this_thread::sleep_for(200ms);
        postedAt = std::chrono::steady_clock::now().time_since_epoch().count();
        PostMessageA(window, WM_USER + 7, 0, 0);
    });
    quendrel::win::run_loop([&] { return g_receivedAt == 0 && !g_boundReached; });
    worker.join();
    KillTimer(window, 1);
    ASSERT_NE(g_receivedAt, 0) << "the post never arrived";
    const auto latency = std::chrono::steady_clock::duration(g_receivedAt - postedAt);
    EXPECT_LT(latency, 250ms) << "the loop slept on: "
                              << std::chrono::duration<double, std::milli>(latency).count()
                              << " ms";
}

// The loop flushes SDL's connection before it sleeps only when something was
// asked on it since the last flush: a request SDL left in its buffer reaches
// the server during the sleep, even right after a sleep that sent nothing.
TEST_F(SdlBackend, WhatSdlAskedJustBeforeTheSleepReachesTheServerDuringIt) {
    open_desktop(nullptr);
    if (m_sdl == nullptr) {
        return;
    }
    if (!quendrel::win::is_class_registered("wake")) {
        quendrel::win::register_class("wake", 0, nullptr, &wake_proc);
    }
    const HWND window = CreateWindowExA(0, "wake", "unflushed", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30,
                                        nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    pump_for(300ms);
    std::vector<quendrel::win::InputEvent> events;
    m_sdl->wait_events(20, events); // a sleep with nothing to send
    SDL_Window* shown = nullptr;
    for (Uint32 id = 1; id < 1000 && shown == nullptr; ++id) {
        SDL_Window* w = SDL_GetWindowFromID(id);
        if (w != nullptr && std::string(SDL_GetWindowTitle(w)) == "unflushed") {
            shown = w;
        }
    }
    ASSERT_NE(shown, nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(shown, &info), SDL_TRUE);
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    // Another client watches the window while the loop sleeps, less long
    // than the sleep lasts.
    const Window xwindow = info.info.x11.window;
    const std::string server = s_server->display();
    std::atomic<bool> moved{false};
    std::thread observer([&] {
        Display* other = XOpenDisplay(server.c_str());
        if (other == nullptr) {
            return;
        }
        const auto until = std::chrono::steady_clock::now() + 700ms;
        while (!moved && std::chrono::steady_clock::now() < until) {
            int x = 0;
            int y = 0;
            Window child = 0;
            XTranslateCoordinates(other, xwindow, DefaultRootWindow(other), 0, 0, &x, &y, &child);
            moved = x == 77 && y == 55;
            std::this_thread::sleep_for(10ms);
        }
        XCloseDisplay(other);
    });
    // Asked on SDL's connection and left in its buffer, as SDL leaves some.
    XMoveWindow(info.info.x11.display, xwindow, 77, 55);
    m_sdl->wait_events(1500, events);
    observer.join();
    EXPECT_TRUE(moved) << "the request stayed in SDL's buffer while the loop slept";
    DestroyWindow(window);
}

TEST_F(SdlBackend, AMessageToAWindowAlreadyGoneDoesNotEndTheProgram) {
    open_desktop(nullptr);
    if (m_sdl == nullptr) {
        return;
    }
    // Xlib's own handler would end the process here.
    send_message_to_a_gone_window(s_server->display());
    SUCCEED();
}

TEST_F(SdlBackend, AnUnusableScaleSettingIsNamedOnceAndIgnored) {
    open_desktop(nullptr);
    if (m_sdl == nullptr) {
        return;
    }
    int status = 0;
    const std::string out = run_command(
        "env -u QUENDREL_BACKEND QUENDREL_SCALE=big " QUENDREL_MAIN_PROBE " 2>&1", status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Exactly one line names the setting, however much else the desktop
    // libraries may print.
    const std::string line =
        "quendrel: ignoring QUENDREL_SCALE=\"big\": it must be a whole number from 1 to 8\n";
    const std::size_t at = out.find(line);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_TRUE(at == 0 || out[at - 1] == '\n') << out;
    EXPECT_EQ(out.find("QUENDREL_SCALE", at + line.size()), std::string::npos) << out;
}

// The wheel and the pointer leaving, as the desktop reports them.
struct PointerSeen {
    int moves = 0;
    int wheels = 0;
    int delta = 0;
    POINT at{};
    int leaves = 0;
};
PointerSeen g_pointer;

LRESULT pointer_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE:
        ++g_pointer.moves;
        return 0;
    case WM_MOUSEWHEEL:
        ++g_pointer.wheels;
        g_pointer.delta = GET_WHEEL_DELTA_WPARAM(wParam);
        g_pointer.at = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        return 0;
    case WM_MOUSELEAVE:
        ++g_pointer.leaves;
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

TEST_F(SdlBackend, TheWheelAndThePointerLeavingComeThroughScaledBack) {
    open_desktop("2");
    if (m_sdl == nullptr) {
        return;
    }
    if (!quendrel::win::is_class_registered("pointer")) {
        quendrel::win::register_class("pointer", 0, nullptr, &pointer_proc);
    }
    const HWND window = CreateWindowExA(0, "pointer", "pointer", WS_POPUP | WS_VISIBLE, 20, 10, 60,
                                        40, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    settle(window);
    SetFocus(window);
    g_pointer = {};
    // Screen pixels are twice the window system's units.
    xdotool("mousemove 61 41");
    pump_for(3s, [] { return g_pointer.moves > 0; });
    ASSERT_GT(g_pointer.moves, 0);
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, HOVER_DEFAULT};
    ASSERT_TRUE(TrackMouseEvent(&track));

    xdotool("click 4"); // the wheel one notch away from the user
    pump_for(3s, [] { return g_pointer.wheels > 0; });
    EXPECT_EQ(g_pointer.wheels, 1);
    EXPECT_EQ(g_pointer.delta, WHEEL_DELTA);
    EXPECT_EQ(g_pointer.at.x, 30);
    EXPECT_EQ(g_pointer.at.y, 20);
    EXPECT_EQ(g_pointer.leaves, 0);

    xdotool("mousemove 600 400"); // off the window
    pump_for(3s, [] { return g_pointer.leaves > 0; });
    EXPECT_EQ(g_pointer.leaves, 1);
}

TEST(ProgramEntry, WithoutAReachableDisplayItSaysWhatItTriedAndFails) {
    struct Case {
        const char* environment; // for env(1)
        const char* says;        // the start of what the program prints
    };
    const Case cases[] = {
        {"-u DISPLAY",
         "quendrel: cannot open a window: no X display (DISPLAY is unset) and no Wayland "
         "display\n"},
        // No server listens there. SDL on its own would fall back to its
        // off-screen driver and run the program with no window to be seen.
        {"DISPLAY=:4999",
         "quendrel: cannot open a window: X display :4999 unreachable and no Wayland display"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment);
        int status = 0;
        const std::string out =
            run_command("env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u QUENDREL_BACKEND " +
                            std::string(c.environment) + " " QUENDREL_MAIN_PROBE " 2>&1",
                        status);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_NE(WEXITSTATUS(status), 0);
        EXPECT_EQ(out.rfind(c.says, 0), 0u) << out;
        EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line only: " << out;
    }
}

TEST(ProgramEntry, HeadlessItRunsToItsEnd) {
    int status = 0;
    const std::string out = run_command(
        "env -u DISPLAY QUENDREL_BACKEND=headless " QUENDREL_MAIN_PROBE " 2>&1", status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(out, "");
}

} // namespace
