// The window system's single state, the backend it runs on, and reset.

#include "platform/gfx/gdi.h"
#include "platform/win/window_internal.h"

namespace quendrel::win {

namespace {

// Stands in until a real backend is installed: windows exist only in memory
// and the clock never moves, so nothing can ever arrive while waiting.
class OffscreenBackend final : public Backend {
public:
    const char* name() const override { return "offscreen"; }
    bool create_window(HWND, const CRect&, const std::string&) override { return true; }
    void destroy_window(HWND) override {}
    void set_window_rect(HWND, const CRect&) override {}
    void show_window(HWND, bool) override {}
    void minimize_window(HWND) override {}
    void restore_window(HWND) override {}
    void raise_window(HWND) override {}
    void set_title(HWND, const std::string&) override {}
    void set_icon(HWND, const gfx::Bitmap&, const std::vector<bool>&) override {}
    void present(HWND, const gfx::Bitmap&) override {}
    bool wait_events(int timeoutMs, std::vector<InputEvent>&) override { return timeoutMs == 0; }
    CSize screen_size() const override { return {1024, 768}; }
    std::uint64_t now_ms() const override { return 0; }
};

void publish_metrics(Backend& b) {
    const CSize screen = b.screen_size();
    gfx::set_system_metric(SM_CXSCREEN, screen.cx);
    gfx::set_system_metric(SM_CYSCREEN, screen.cy);
    gfx::set_system_metric(SM_CYCAPTION, kCaptionHeight);
    gfx::set_system_metric(SM_CXBORDER, 1);
    gfx::set_system_metric(SM_CYBORDER, 1);
    gfx::set_system_metric(SM_CXEDGE, 2);
    gfx::set_system_metric(SM_CYEDGE, 2);
    gfx::set_system_metric(SM_CXDLGFRAME, kDialogFrame);
    gfx::set_system_metric(SM_CYDLGFRAME, kDialogFrame);
    gfx::set_system_metric(SM_CXSIZE, 16);
    gfx::set_system_metric(SM_CYSIZE, 14);
    gfx::set_system_metric(SM_CXSMICON, 16);
    gfx::set_system_metric(SM_CYSMICON, 16);
}

} // namespace

State& state() {
    static State s;
    return s;
}

Window* find(HWND hwnd) {
    auto& windows = state().windows;
    auto it = windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    return it == windows.end() ? nullptr : it->second.get();
}

Backend& active_backend() {
    auto& s = state();
    if (!s.backend) {
        s.backend = std::make_shared<OffscreenBackend>();
        publish_metrics(*s.backend);
    }
    return *s.backend;
}

std::uint64_t now() {
    return active_backend().now_ms();
}

void set_backend(std::shared_ptr<Backend> b) {
    state().backend = std::move(b);
    if (state().backend) {
        publish_metrics(*state().backend);
    }
}

Backend& backend() {
    return active_backend();
}

void reset() {
    auto& s = state();
    // Top-level windows first, topmost first; each takes its children along.
    while (!s.topLevels.empty()) {
        DestroyWindow(s.topLevels.back());
    }
    s.queue.clear();
    s.timers.clear();
    s.quit = false;
    s.quitCode = 0;
    s.focus = s.capture = s.active = s.hover = nullptr;
    s.createHook = nullptr;
    s.filters.clear();
    s.windowMenuHook = nullptr;
    s.moveHook = nullptr;
    s.keys = KeyState{};
}

} // namespace quendrel::win
