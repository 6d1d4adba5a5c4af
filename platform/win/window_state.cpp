// The window room's state in the platform, the backend it runs on, window
// look-up by handle (where the thread rule is checked) and per-window data.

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
    void present(HWND, const gfx::Bitmap&, const core::DamageRecord&) override {}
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

// The backend's own slot, the lowest: it outlives every window, drawing
// object and font of the platform.
struct DesktopSlot final : core::RoomState {
    ~DesktopSlot() override {
        if (auto* platform = core::current_platform()) {
            platform->mailbox().set_waker(nullptr);
        }
    }
    void install(std::shared_ptr<Backend> b) {
        backend = std::move(b);
        // Posts from other threads wake the loop through the backend.
        std::function<void()> waker;
        if (backend) {
            waker = [keep = backend] { keep->wake(); };
        }
        core::platform_for_use().mailbox().set_waker(std::move(waker));
        if (backend) {
            publish_metrics(*backend);
        }
    }
    std::shared_ptr<Backend> backend;
};

} // namespace

ClassTable& class_table() {
    static ClassTable classes;
    return classes;
}

State::~State() {
    // Normally empty after close(); what is left dies quietly.
    found.clear();
    windows.clear();
}

void State::close() {
    destroy_all_windows();
}

State& state(const char* where) {
#if defined(QUENDREL_CHECKS)
    core::ui_thread_or_fail(where);
#else
    (void)where;
#endif
    return core::room_state<State>(core::Room::Win);
}

Window* find(HWND hwnd, const char* where) {
    if (!core::ui_thread_or_fail(where)) {
        return nullptr;
    }
    auto* s = core::room_state_if_present<State>(core::Room::Win);
    if (s == nullptr) {
        return nullptr;
    }
    const auto key = reinterpret_cast<std::uintptr_t>(hwnd);
    if (Window* const* hit = s->found.find(key)) {
        return *hit;
    }
    auto it = s->windows.find(key);
    if (it == s->windows.end()) {
        return nullptr;
    }
    s->found.remember(key, it->second.get());
    return it->second.get();
}

Backend& active_backend() {
    auto& slot = core::room_state<DesktopSlot>(core::Room::Desktop);
    if (!slot.backend) {
        slot.install(std::make_shared<OffscreenBackend>());
    }
    return *slot.backend;
}

std::uint64_t now() {
    return active_backend().now_ms();
}

void set_backend(std::shared_ptr<Backend> b) {
    core::room_state<DesktopSlot>(core::Room::Desktop).install(std::move(b));
}

Backend& backend() {
    return active_backend();
}

void destroy_all_windows() {
    auto* s = core::room_state_if_present<State>(core::Room::Win);
    if (s == nullptr) {
        return;
    }
    // Top-level windows first, topmost first; each takes its children along.
    while (!s->topLevels.empty()) {
        const HWND top = s->topLevels.back();
        if (!DestroyWindow(top)) {
            // Already being destroyed further up the stack: let go of it.
            s->topLevels.pop_back();
        }
    }
}

WindowData* window_data(HWND hwnd, WindowSlot slot) {
    Window* w = find(hwnd);
    return w != nullptr ? w->data[static_cast<std::size_t>(slot)].get() : nullptr;
}

bool set_window_data(HWND hwnd, WindowSlot slot, std::unique_ptr<WindowData> data) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return false;
    }
    // The old data dies after the slot holds the new, so its destructor sees
    // the window as it now is.
    std::swap(w->data[static_cast<std::size_t>(slot)], data);
    return true;
}

} // namespace quendrel::win
