#pragma once
// A clean window system on a headless backend for each test.

#include "platform/afx/afx_platform.h"
#include "platform/backend/headless_backend.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/gdi.h"
#include "platform/win/win_user.h"
#include "platform/win/window_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class WinTest : public ::testing::Test {
protected:
    void SetUp() override {
        desk = std::make_shared<quendrel::backend::HeadlessBackend>();
        platform.emplace(0, nullptr, desk);
    }
    void TearDown() override { platform.reset(); }

    // The composed pixel of a top-level window at image coordinates.
    quendrel::gfx::Pixel pixel(HWND top, int x, int y) const {
        auto image = quendrel::win::window_image(top);
        return image->at(x, y);
    }

    std::shared_ptr<quendrel::backend::HeadlessBackend> desk;
    std::optional<CPlatform> platform;
};

// A window class whose procedure records every message it gets and then
// gives it default processing.
struct MessageLog {
    struct Entry {
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    static std::vector<Entry>& entries() {
        static std::vector<Entry> log;
        return log;
    }
    static LRESULT CALLBACK_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        entries().push_back({hwnd, message, wParam, lParam});
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    static int count(UINT message, HWND hwnd = nullptr) {
        int n = 0;
        for (const Entry& e : entries()) {
            if (e.message == message && (hwnd == nullptr || e.hwnd == hwnd)) {
                ++n;
            }
        }
        return n;
    }
    static std::vector<UINT> sequence(HWND hwnd) {
        std::vector<UINT> out;
        for (const Entry& e : entries()) {
            if (e.hwnd == hwnd) {
                out.push_back(e.message);
            }
        }
        return out;
    }
};

// Registers (once per process) the logging class, with or without a brush.
inline const char* logging_class(HBRUSH brush = nullptr, UINT style = 0) {
    static std::set<std::string> names;
    const std::string name = "log:" + std::to_string(reinterpret_cast<std::uintptr_t>(brush)) +
                             ":" + std::to_string(style);
    const auto [it, inserted] = names.insert(name);
    if (inserted) {
        quendrel::win::register_class(name, style, brush, &MessageLog::CALLBACK_proc);
    }
    return it->c_str();
}
