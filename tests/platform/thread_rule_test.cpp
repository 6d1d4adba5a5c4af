// Calls made from a thread other than the platform's: with the checks on each
// stops the program naming the call; in release each does nothing and returns
// its failure value with the last error ERROR_INVALID_THREAD_ID.

#include "platform/afx/afx_platform.h"
#include "platform/afx/afx_ui_thread.h"
#include "platform/backend/headless_backend.h"
#include "platform/core/last_error.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/menu.h"
#include "platform/dlg/window_menu.h"
#include "platform/gfx/gdi.h"
#include "platform/win/win_user.h"
#include "platform/win/window_system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <thread>

namespace {

// SetUp registers this class before a worker runs, so a null result from the worker's
// CreateWindowEx cannot be put down to an unknown class.
constexpr const char* kClass = "thread-rule";

// What the calls act on, made on the platform's thread.
struct Scene {
    HWND window = nullptr;
    HDC dc = nullptr;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HMENU menu = nullptr;
};

// The name is the suffix of the test's name, the start of the pattern the death message must match
// and the text printed for the parameter. It may therefore hold only letters, digits and
// underscores, and must be unique in the table.
struct WorkerCall {
    const char* name; // the call the message must name
    // Runs on the worker; true when it returned its failure value.
    std::function<bool(const Scene&)> failed;
};

void PrintTo(const WorkerCall& call, std::ostream* out) {
    *out << call.name;
}

// Each lambda compares the result with the failure value of its own call: FALSE, null or 0 for
// most, but -1 for DialogBoxParam and 0xFFFFFFFF for CheckMenuItem, where 0 is the ordinary answer
// for an item that was unchecked.
const WorkerCall kCalls[] = {
    {"SetWindowTextA", [](const Scene& s) { return SetWindowTextA(s.window, "worker") == FALSE; }},
    {"GetWindowRect",
     [](const Scene& s) {
         RECT r{};
         return GetWindowRect(s.window, &r) == FALSE;
     }},
    {"CreateWindowEx",
     [](const Scene&) {
         return CreateWindowExA(0, kClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr) == nullptr;
     }},
    {"SetTimer", [](const Scene& s) { return SetTimer(s.window, 1, 10, nullptr) == 0; }},
    {"CreatePen", [](const Scene&) { return CreatePen(PS_SOLID, 1, RGB(1, 2, 3)) == nullptr; }},
    {"DeleteObject", [](const Scene& s) { return DeleteObject(s.pen) == FALSE; }},
    {"FillRect",
     [](const Scene& s) {
         const RECT r{0, 0, 4, 4};
         return FillRect(s.dc, &r, s.brush) == 0;
     }},
    {"GetDC", [](const Scene& s) { return GetDC(s.window) == nullptr; }},
    {"DialogBoxParam",
     [](const Scene& s) {
         // The procedure is null and no template is set up here, so -1 alone would prove little;
         // the release test also asks for the thread error.
         return DialogBoxParamA(nullptr, MAKEINTRESOURCE(100), s.window, nullptr, 0) == -1;
     }},
    {"CheckMenuItem",
     [](const Scene& s) { return CheckMenuItem(s.menu, SC_CLOSE, MF_CHECKED) == 0xFFFFFFFFu; }},
};

class WorkerThread : public ::testing::TestWithParam<WorkerCall> {
protected:
    void SetUp() override {
        headless = std::make_shared<quendrel::backend::HeadlessBackend>();
        platform.emplace(0, nullptr, headless);
        // The fixture is set up anew for each table entry, so the class may still be registered
        // from an earlier one in the same process.
        if (!quendrel::win::is_class_registered(kClass)) {
            quendrel::win::register_class(kClass, 0, nullptr, &DefWindowProcA);
        }
        // The title "ui" is read back later to show that the worker's SetWindowText changed
        // nothing; WS_SYSMENU gives the window the system menu fetched below.
        scene.window = CreateWindowExA(0, kClass, "ui", WS_POPUP | WS_VISIBLE | WS_SYSMENU, 0, 0,
                                       60, 40, nullptr, nullptr, nullptr, nullptr);
        scene.dc = CreateCompatibleDC(nullptr);
        scene.pen = CreatePen(PS_SOLID, 1, RGB(9, 9, 9));
        scene.brush = CreateSolidBrush(RGB(7, 7, 7));
        scene.menu = GetSystemMenu(scene.window, FALSE);
        ASSERT_NE(scene.window, nullptr);
        ASSERT_NE(scene.menu, nullptr);
    }
    void TearDown() override {
        // The GDI objects are deleted while the platform still exists; the window is left to the
        // platform's own teardown.
        DeleteDC(scene.dc);
        DeleteObject(scene.pen);
        DeleteObject(scene.brush);
        platform.reset();
    }

    // The call's result and the worker's last error.
    std::pair<bool, DWORD> on_worker(const WorkerCall& call) const {
        std::pair<bool, DWORD> outcome{};
        std::thread worker([&] {
            // The last error belongs to the thread that made the call, so it is cleared and read
            // inside the worker. Clearing it first keeps an older value from passing for the
            // call's own.
            SetLastError(ERROR_SUCCESS);
            outcome.first = call.failed(scene);
            outcome.second = GetLastError();
        });
        // The worker writes the outcome through a reference, so it may be read only after the
        // join.
        worker.join();
        return outcome;
    }

    std::shared_ptr<quendrel::backend::HeadlessBackend> headless;
    std::optional<CPlatform> platform;
    Scene scene;
};

#if defined(QUENDREL_CHECKS)

TEST_P(WorkerThread, StopsNamingTheCallAndTheThread) {
    // The threadsafe style starts the test program again for the child and runs this test from its
    // top, so the child builds its own platform and scene.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const WorkerCall& call = GetParam();
    EXPECT_DEATH(on_worker(call), std::string(call.name) + ".* called from thread .*belongs to");
}

#else

TEST_P(WorkerThread, DoesNothingAndFails) {
    const auto [failed, error] = on_worker(GetParam());
    EXPECT_TRUE(failed);
    EXPECT_EQ(error, ERROR_INVALID_THREAD_ID);
    // Nothing changed for the platform's thread.
    char text[16] = {};
    // These checks follow whichever call was tried: the title "worker", a pen that is no longer
    // OBJ_PEN or a checked SC_CLOSE would betray a call that went through.
    GetWindowTextA(scene.window, text, sizeof text);
    EXPECT_STREQ(text, "ui");
    EXPECT_EQ(GetObjectType(scene.pen), static_cast<DWORD>(OBJ_PEN));
    EXPECT_EQ(GetMenuState(scene.menu, SC_CLOSE, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
}

#endif

INSTANTIATE_TEST_SUITE_P(Calls, WorkerThread, ::testing::ValuesIn(kCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// The check a framework class puts first in its own calls.
double PushOnUiThread() {
    // On a foreign thread the macro returns its second argument from this function, so 1.0 means
    // that the check was passed.
    AFX_UI_THREAD_OR_RETURN("CSampleSink::Push", -1.0);
    return 1.0;
}

TEST(UiThreadMacro, PassesOnThePlatformsThreadAndFailsElsewhere) {
    CPlatform platform(0, nullptr, std::make_shared<quendrel::backend::HeadlessBackend>());
    EXPECT_TRUE(AfxIsUiThread());
    EXPECT_EQ(PushOnUiThread(), 1.0);
#if defined(QUENDREL_CHECKS)
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([] { PushOnUiThread(); }).join(), "CSampleSink::Push called from");
#else
    // Starts at neither 1.0 nor -1.0, so the value compared below can only come from the call.
    double result = 0;
    std::thread([&] { result = PushOnUiThread(); }).join();
    EXPECT_EQ(result, -1.0);
#endif
}

} // namespace
