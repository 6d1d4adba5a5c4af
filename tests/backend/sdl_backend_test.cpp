// The SDL backend on a real X server (Xvfb, started here on a free display):
// the desktop shows exactly the pixels the headless backend composes. Also
// how programs fail when no display can be reached.

#include "platform/backend/headless_backend.h"
#include "platform/backend/sdl_backend.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/png_io.h"
#include "platform/win/backend.h"
#include "platform/win/win_user.h"
#include "platform/win/window_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return {};
}

// An X server of our own for the length of the test.
class Xvfb {
public:
    bool start(const std::string& binary) {
        for (int n = 90; n < 190; ++n) {
            char lock[64];
            char socket[64];
            char display[16];
            std::snprintf(lock, sizeof lock, "/tmp/.X%d-lock", n);
            std::snprintf(socket, sizeof socket, "/tmp/.X11-unix/X%d", n);
            std::snprintf(display, sizeof display, ":%d", n);
            if (fs::exists(lock) || fs::exists(socket)) {
                continue;
            }
            std::vector<std::string> args = {binary,       display,     "-screen", "0",
                                             "320x240x24", "-nolisten", "tcp"};
            std::vector<char*> argv;
            for (auto& a : args) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            if (posix_spawn(&m_pid, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
                return false;
            }
            for (int i = 0; i < 100; ++i) {
                if (fs::exists(socket)) {
                    m_display = display;
                    std::this_thread::sleep_for(100ms);
                    return true;
                }
                int status = 0;
                if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                    m_pid = 0;
                    break; // lost a race for this number: try the next
                }
                std::this_thread::sleep_for(50ms);
            }
            stop();
        }
        return false;
    }
    void stop() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_pid = 0;
        }
    }
    ~Xvfb() { stop(); }
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = 0;
    std::string m_display;
};

LRESULT colour_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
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

// A captioned window with two overlapping children, at (20, 30) on screen.
HWND build_scene() {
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
    return top;
}

class SdlBackend : public ::testing::Test {
protected:
    // Windows go before the server does, even when an assertion ends the test.
    void TearDown() override {
        quendrel::win::reset();
        quendrel::win::set_backend(nullptr);
    }
    Xvfb server;
};

TEST_F(SdlBackend, TheDesktopShowsTheComposedPixels) {
    const std::string xvfb = find_program("Xvfb");
    if (xvfb.empty()) {
        GTEST_SKIP()
            << "Xvfb is not installed (Debian package xvfb); the real-window test needs it";
    }
    const std::string import = find_program("import");
    ASSERT_FALSE(import.empty()) << "ImageMagick's import is needed to read the X server's pixels";

    // The headless composition first.
    auto headless = quendrel::backend::install_headless(CSize(320, 240));
    HWND top = build_scene();
    headless->pump();
    const quendrel::gfx::Bitmap expected = headless->snapshot(top);
    ASSERT_EQ(expected.width(), 160);
    quendrel::win::reset();

    ASSERT_TRUE(server.start(xvfb)) << "could not start " << xvfb;
    const char* oldDisplay = std::getenv("DISPLAY");
    const std::string saved = oldDisplay != nullptr ? oldDisplay : "";
    setenv("DISPLAY", server.display().c_str(), 1);

    std::string error;
    auto sdl = quendrel::backend::create_sdl_backend(error);
    ASSERT_NE(sdl, nullptr) << error;
    quendrel::win::set_backend(sdl);
    top = build_scene();
    // Let the server map the window, then show the image once more.
    const auto until = std::chrono::steady_clock::now() + 700ms;
    while (std::chrono::steady_clock::now() < until) {
        quendrel::win::pump_ready();
        std::vector<quendrel::win::InputEvent> events;
        sdl->wait_events(20, events);
        for (const auto& e : events) {
            quendrel::win::deliver_input(e);
        }
    }
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    quendrel::win::pump_ready();

    const fs::path shot =
        fs::temp_directory_path() / ("quendrel-xvfb-" + std::to_string(getpid()) + ".png");
    const std::string command = import + " -display " + server.display() +
                                " -window root png24:" + shot.string() + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto screen = quendrel::gfx::read_png(shot.string());
    fs::remove(shot);
    ASSERT_TRUE(screen.has_value());

    int mismatches = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if ((screen->at(20 + x, 30 + y) & 0xFFFFFF) != expected.at(x, y)) {
                ++mismatches;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Outside the window the server's black background stays.
    EXPECT_EQ(screen->at(10, 10) & 0xFFFFFF, 0u);

    quendrel::win::reset();
    quendrel::win::set_backend(nullptr);
    if (saved.empty()) {
        unsetenv("DISPLAY");
    } else {
        setenv("DISPLAY", saved.c_str(), 1);
    }
}

std::string run(const std::string& command, int& status) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    status = pclose(pipe);
    return output;
}

TEST(ProgramEntry, WithoutADisplayItSaysWhatItTriedAndFails) {
    int status = 0;
    const std::string out = run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u "
                                "QUENDREL_BACKEND " QUENDREL_MAIN_PROBE " 2>&1",
                                status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_EQ(out, "quendrel: cannot open a window: no X display (DISPLAY is unset) and no "
                   "Wayland display\n");
}

TEST(ProgramEntry, HeadlessItRunsToItsEnd) {
    int status = 0;
    const std::string out =
        run("env -u DISPLAY QUENDREL_BACKEND=headless " QUENDREL_MAIN_PROBE " 2>&1", status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(out, "");
}

} // namespace
