// Public calls handed a null buffer, rectangle or point array where they would
// write: with the checks on each stops the program naming the call; in
// release each returns its failure value with the last error
// ERROR_INVALID_PARAMETER and says so on the debug channel.

#include "platform/core/debug_channel.h"
#include "platform/core/last_error.h"
#include "platform/res/win_resources.h"
#include "win_fixture.h"

#include <cstdlib>
#include <functional>
#include <string>

namespace {

struct RefusedCall {
    const char* name; // the call the refusal must name
    const char* room; // the debug channel it speaks on
    // True when the call returned its failure value.
    std::function<bool(HWND)> failed;
};

const RefusedCall kRefused[] = {
    {"GetClientRect", "win", [](HWND w) { return GetClientRect(w, nullptr) == FALSE; }},
    {"GetWindowRect", "win", [](HWND w) { return GetWindowRect(w, nullptr) == FALSE; }},
    {"ClientToScreen", "win", [](HWND w) { return ClientToScreen(w, nullptr) == FALSE; }},
    {"ScreenToClient", "win", [](HWND w) { return ScreenToClient(w, nullptr) == FALSE; }},
    {"MapWindowPoints", "win", [](HWND w) { return MapWindowPoints(w, nullptr, nullptr, 2) == 0; }},
    {"BeginPaint", "win", [](HWND w) { return BeginPaint(w, nullptr) == nullptr; }},
    {"GetWindowTextA", "win", [](HWND w) { return GetWindowTextA(w, nullptr, 8) == 0; }},
    {"GetClassNameA", "win", [](HWND w) { return GetClassNameA(w, nullptr, 8) == 0; }},
    {"LoadStringA", "res", [](HWND) { return LoadStringA(nullptr, 1, nullptr, 8) == 0; }},
    {"TrackMouseEvent", "win",
     [](HWND w) {
         TRACKMOUSEEVENT event{0, TME_LEAVE, w, 0}; // no size given
         return TrackMouseEvent(&event) == FALSE;
     }},
};

class ArgumentCheck : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = "argument-check";
        RegisterClassA(&wc); // once for the process; later cases find it registered
        window = CreateWindowExA(0, "argument-check", "text", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    HWND window = nullptr;
};

#if defined(QUENDREL_CHECKS)

TEST_F(ArgumentCheck, StopsTheProgramNamingTheCall) {
    for (const RefusedCall& call : kRefused) {
        SCOPED_TRACE(call.name);
        EXPECT_DEATH(call.failed(window), std::string("check failed: ") + call.name);
    }
}

#else

TEST_F(ArgumentCheck, FailsTheCallAndSaysWhy) {
    setenv("QUENDREL_DEBUG", "win,res", 1);
    quendrel::core::reread_debug_rooms();
    for (const RefusedCall& call : kRefused) {
        SCOPED_TRACE(call.name);
        SetLastError(ERROR_SUCCESS);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(call.failed(window));
        const std::string heard = testing::internal::GetCapturedStderr();
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_NE(heard.find(std::string("quendrel[") + call.room + "]: " + call.name + " refused"),
                  std::string::npos)
            << heard;
    }
    unsetenv("QUENDREL_DEBUG");
    quendrel::core::reread_debug_rooms();
}

#endif

TEST_F(ArgumentCheck, NoBufferAndNoSizeIsNoRequest) {
    // Nothing to write to and nothing asked: not a broken rule.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetWindowTextA(window, nullptr, 0), 0);
    EXPECT_EQ(GetClassNameA(window, nullptr, 0), 0);
    EXPECT_EQ(LoadStringA(nullptr, 1, nullptr, 0), 0);
    MapWindowPoints(window, nullptr, nullptr, 0);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
}

} // namespace
