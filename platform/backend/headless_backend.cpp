// The headless backend: desktop windows as records, a virtual clock, and
// input queued by the test until the window system asks for it.

#include "platform/backend/headless_backend.h"

#include "platform/gfx/png_io.h"
#include "platform/win/win_user.h"
#include "platform/win/window_system.h"

#include <algorithm>
#include <utility>

namespace quendrel::backend {

namespace {

// An idle hook that keeps changing nothing would spin forever; after this
// many fruitless calls the loop is told nothing can arrive.
constexpr int kFruitlessIdleLimit = 100000;

} // namespace

HeadlessBackend::HeadlessBackend(CSize screen) : m_screen(screen) {}

void HeadlessBackend::advance(int ms) {
    if (ms <= 0) {
        pump();
        return;
    }
    const std::uint64_t target = m_now + static_cast<std::uint64_t>(ms);
    if (m_inWait) {
        // A loop is waiting in wait_events: it steps the clock itself.
        m_advanceTarget = std::max(m_advanceTarget, target);
        return;
    }
    while (m_now < target) {
        const int next = win::ms_until_next_timer();
        const std::uint64_t left = target - m_now;
        const std::uint64_t step =
            next < 0 ? left : std::min<std::uint64_t>(static_cast<std::uint64_t>(next), left);
        m_now += step;
        win::pump_ready();
    }
    pump();
}

void HeadlessBackend::skip(int ms) {
    if (ms > 0) {
        m_now += static_cast<std::uint64_t>(ms);
    }
}

void HeadlessBackend::pump() {
    win::pump_ready();
}

void HeadlessBackend::queue_mouse(win::InputEvent::Kind kind, POINT screen, int button) {
    HWND hwnd = win::top_level_at(screen);
    if (HWND capture = GetCapture()) {
        hwnd = GetAncestor(capture, GA_ROOT);
    }
    if (m_dragging != nullptr) {
        hwnd = m_dragging;
    }
    if (hwnd == nullptr) {
        return;
    }
    RECT r;
    GetWindowRect(hwnd, &r);
    const POINT local{screen.x - r.left, screen.y - r.top};

    // The desktop moves a window dragged by its caption itself; the window
    // only hears that it moved.
    using Kind = win::InputEvent::Kind;
    if (m_dragging != nullptr) {
        if (kind == Kind::MouseMove) {
            desktop_move(m_dragging, POINT{screen.x - m_dragOffset.x, screen.y - m_dragOffset.y});
        } else if (kind == Kind::MouseUp && button == 0) {
            m_dragging = nullptr;
        }
        return;
    }
    if (kind == Kind::MouseDown && button == 0 && GetCapture() == nullptr &&
        win::frame_hit_test(hwnd, local) == HTCAPTION && IsWindowEnabled(hwnd)) {
        m_dragging = hwnd;
        m_dragOffset = local;
        queue_window_event(Kind::Activated, hwnd);
        return;
    }
    win::InputEvent e;
    e.kind = kind;
    e.window = hwnd;
    e.point = local;
    e.button = button;
    e.modifiers = m_modifiers;
    m_pending.push_back(e);
}

void HeadlessBackend::queue_window_event(win::InputEvent::Kind kind, HWND hwnd) {
    win::InputEvent e;
    e.kind = kind;
    e.window = hwnd;
    m_pending.push_back(e);
}

void HeadlessBackend::mouse_move(POINT screen) {
    queue_mouse(win::InputEvent::Kind::MouseMove, screen, 0);
}

void HeadlessBackend::mouse_down(POINT screen, int button) {
    queue_mouse(win::InputEvent::Kind::MouseDown, screen, button);
}

void HeadlessBackend::mouse_up(POINT screen, int button) {
    queue_mouse(win::InputEvent::Kind::MouseUp, screen, button);
}

void HeadlessBackend::click(POINT screen, int button) {
    mouse_move(screen);
    mouse_down(screen, button);
    mouse_up(screen, button);
}

void HeadlessBackend::click_client(HWND hwnd, POINT client, int button) {
    ClientToScreen(hwnd, &client);
    click(client, button);
}

void HeadlessBackend::key_down(UINT vk, UINT modifiers) {
    push_key(win::InputEvent::Kind::KeyDown, vk, modifiers);
}

void HeadlessBackend::key_up(UINT vk, UINT modifiers) {
    push_key(win::InputEvent::Kind::KeyUp, vk, modifiers);
}

void HeadlessBackend::push_key(win::InputEvent::Kind kind, UINT vk, UINT modifiers) {
    win::InputEvent e;
    e.kind = kind;
    e.vk = vk;
    e.modifiers = modifiers;
    m_pending.push_back(e);
}

void HeadlessBackend::key_press(UINT vk, UINT modifiers) {
    key_down(vk, modifiers);
    key_up(vk, modifiers);
}

void HeadlessBackend::type_text(const std::string& text) {
    win::InputEvent e;
    e.kind = win::InputEvent::Kind::Text;
    e.text = text;
    m_pending.push_back(e);
}

void HeadlessBackend::desktop_minimize(HWND hwnd) {
    if (auto it = m_windows.find(hwnd); it != m_windows.end()) {
        it->second.minimized = true;
        queue_window_event(win::InputEvent::Kind::Minimized, hwnd);
    }
}

void HeadlessBackend::desktop_restore(HWND hwnd) {
    if (auto it = m_windows.find(hwnd); it != m_windows.end()) {
        it->second.minimized = false;
        queue_window_event(win::InputEvent::Kind::Restored, hwnd);
    }
}

void HeadlessBackend::desktop_close(HWND hwnd) {
    queue_window_event(win::InputEvent::Kind::CloseAsked, hwnd);
}

void HeadlessBackend::desktop_move(HWND hwnd, POINT screenTopLeft) {
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end()) {
        return;
    }
    CRect& r = it->second.rect;
    r.OffsetRect(screenTopLeft.x - r.left, screenTopLeft.y - r.top);
    win::InputEvent e;
    e.kind = win::InputEvent::Kind::Moved;
    e.window = hwnd;
    e.point = screenTopLeft;
    m_pending.push_back(e);
}

gfx::Bitmap HeadlessBackend::snapshot(HWND hwnd) const {
    auto image = win::window_image(hwnd);
    return image != nullptr ? *image : gfx::Bitmap();
}

bool HeadlessBackend::write_snapshot(HWND hwnd, const std::string& pngPath) const {
    auto image = win::window_image(hwnd);
    return image != nullptr && gfx::write_png(*image, pngPath);
}

bool HeadlessBackend::is_shown(HWND hwnd) const {
    auto it = m_windows.find(hwnd);
    return it != m_windows.end() && it->second.shown;
}

bool HeadlessBackend::is_minimized(HWND hwnd) const {
    auto it = m_windows.find(hwnd);
    return it != m_windows.end() && it->second.minimized;
}

CRect HeadlessBackend::desktop_rect(HWND hwnd) const {
    auto it = m_windows.find(hwnd);
    return it != m_windows.end() ? it->second.rect : CRect();
}

std::string HeadlessBackend::title(HWND hwnd) const {
    auto it = m_windows.find(hwnd);
    return it != m_windows.end() ? it->second.title : std::string();
}

bool HeadlessBackend::has_icon(HWND hwnd) const {
    auto it = m_windows.find(hwnd);
    return it != m_windows.end() && it->second.icon;
}

int HeadlessBackend::present_count(HWND hwnd) const {
    auto it = m_windows.find(hwnd);
    return it != m_windows.end() ? it->second.presents : 0;
}

bool HeadlessBackend::create_window(HWND hwnd, const CRect& screenRect, const std::string& title) {
    DesktopWindow w;
    w.rect = screenRect;
    w.title = title;
    m_windows[hwnd] = w;
    return true;
}

void HeadlessBackend::destroy_window(HWND hwnd) {
    m_windows.erase(hwnd);
    if (m_dragging == hwnd) {
        m_dragging = nullptr;
    }
}

void HeadlessBackend::set_window_rect(HWND hwnd, const CRect& screenRect) {
    if (auto it = m_windows.find(hwnd); it != m_windows.end()) {
        it->second.rect = screenRect;
    }
}

void HeadlessBackend::show_window(HWND hwnd, bool visible) {
    if (auto it = m_windows.find(hwnd); it != m_windows.end()) {
        it->second.shown = visible;
    }
}

void HeadlessBackend::minimize_window(HWND hwnd) {
    if (auto it = m_windows.find(hwnd); it != m_windows.end()) {
        it->second.minimized = true;
    }
}

void HeadlessBackend::restore_window(HWND hwnd) {
    if (auto it = m_windows.find(hwnd); it != m_windows.end()) {
        it->second.minimized = false;
    }
}

void HeadlessBackend::raise_window(HWND) {}

void HeadlessBackend::set_title(HWND hwnd, const std::string& title) {
    if (auto it = m_windows.find(hwnd); it != m_windows.end()) {
        it->second.title = title;
    }
}

void HeadlessBackend::set_icon(HWND hwnd, const gfx::Bitmap& pixels, const std::vector<bool>&) {
    if (auto it = m_windows.find(hwnd); it != m_windows.end()) {
        it->second.icon = !pixels.empty();
    }
}

void HeadlessBackend::present(HWND hwnd, const gfx::Bitmap&) {
    if (auto it = m_windows.find(hwnd); it != m_windows.end()) {
        ++it->second.presents;
    }
}

bool HeadlessBackend::wait_events(int timeoutMs, std::vector<win::InputEvent>& out) {
    auto take_pending = [&] {
        out.insert(out.end(), m_pending.begin(), m_pending.end());
        m_pending.clear();
    };
    take_pending();
    if (!out.empty() || timeoutMs == 0) {
        return true;
    }
    // An advance asked for from an idle hook: step towards it, one timer at
    // a time, so the loop dispatches each tick.
    if (m_now < m_advanceTarget) {
        const std::uint64_t left = m_advanceTarget - m_now;
        m_now += timeoutMs < 0
                     ? left
                     : std::min<std::uint64_t>(static_cast<std::uint64_t>(timeoutMs), left);
        return true;
    }
    if (m_idle) {
        const std::uint64_t before = m_now;
        const auto hook = m_idle; // the hook may replace itself
        m_inWait = true;
        hook();
        m_inWait = false;
        take_pending();
        const bool progress = !out.empty() || m_now != before || m_now < m_advanceTarget;
        if (progress) {
            m_idleWithoutProgress = 0;
            return true;
        }
        if (++m_idleWithoutProgress < kFruitlessIdleLimit) {
            return true;
        }
        m_idleWithoutProgress = 0;
    }
    if (m_autoAdvance && timeoutMs > 0) {
        m_now += static_cast<std::uint64_t>(timeoutMs);
        return true;
    }
    // Nothing of this thread's can happen any more; only another thread can
    // bring something (and a wake it already gave counts).
    std::unique_lock lock(m_wakeMutex);
    if (m_waitForWake) {
        m_wakeSignal.wait(lock, [&] { return m_woken; });
    }
    return std::exchange(m_woken, false);
}

void HeadlessBackend::wake() {
    {
        std::lock_guard lock(m_wakeMutex);
        m_woken = true;
    }
    m_wakeSignal.notify_one();
}

std::shared_ptr<HeadlessBackend> install_headless(CSize screen) {
    auto backend = std::make_shared<HeadlessBackend>(screen);
    win::set_backend(backend);
    return backend;
}

} // namespace quendrel::backend
