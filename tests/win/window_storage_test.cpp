// The values stored with a window: its class's extra bytes by byte offset,
// the standard negative indexes, and the last error that tells a failure from
// a stored 0.

#include "platform/core/last_error.h"
#include "win_fixture.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kExtra = 12;

class WindowStorage : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        WNDCLASSA wc;
        wc.lpfnWndProc = &DefWindowProcA;
        wc.cbWndExtra = kExtra;
        wc.lpszClassName = "storage:12";
        RegisterClassA(&wc); // kept from an earlier case, if any
        hwnd = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
    }
    HWND hwnd = nullptr;
};

TEST_F(WindowStorage, ExtraBytesAreTheClassesAddressedByByteOffset) {
    const struct {
        int index;
        bool pointerSized; // LONG_PTR, else LONG
        bool fits;
    } cases[] = {
        {0, true, true},        {4, true, true},        {5, true, false},
        {8, false, true},       {9, false, false},      {kExtra, false, false},
        {1 << 20, true, false}, {INT_MAX, true, false}, {INT_MAX - 3, false, false},
        {-1, true, false},      {-100, false, false},   {INT_MIN, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << (c.pointerSized ? " ptr" : ""));
        SetLastError(ERROR_ACCESS_DENIED);
        const LONG_PTR set = c.pointerSized ? SetWindowLongPtrA(hwnd, c.index, 0x1122334455667788)
                                            : SetWindowLongA(hwnd, c.index, 0x55667788);
        EXPECT_EQ(set, 0);
        EXPECT_EQ(GetLastError(), c.fits ? ERROR_SUCCESS : ERROR_INVALID_INDEX);
        SetLastError(ERROR_ACCESS_DENIED);
        const LONG_PTR got =
            c.pointerSized ? GetWindowLongPtrA(hwnd, c.index) : GetWindowLongA(hwnd, c.index);
        if (c.fits) {
            EXPECT_EQ(got, c.pointerSized ? 0x1122334455667788 : 0x55667788);
            // Put back to zero for the next case, returning the value it held.
            EXPECT_EQ(c.pointerSized ? SetWindowLongPtrA(hwnd, c.index, 0)
                                     : SetWindowLongA(hwnd, c.index, 0),
                      got);
        } else {
            EXPECT_EQ(got, 0);
            EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
        }
    }
    // Offsets overlap as bytes do: the 32-bit value at 4 is the low half of
    // the pointer-sized one stored there.
    SetWindowLongPtrA(hwnd, 4, 0x0000000A0000000B);
    EXPECT_EQ(GetWindowLongA(hwnd, 4), 0xB);
    EXPECT_EQ(GetWindowLongA(hwnd, 8), 0xA);
}

TEST_F(WindowStorage, StandardIndexesWorkAndAStoredZeroIsNoFailure) {
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(SetWindowLongPtrA(hwnd, GWLP_USERDATA, 77), 0);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(SetWindowLongPtrA(hwnd, GWLP_USERDATA, 78), 77);
    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), 78);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & WS_POPUP, WS_POPUP);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetWindowLongPtrA(nullptr, GWLP_USERDATA), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

} // namespace
