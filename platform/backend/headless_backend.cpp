// The headless backend: desktop windows as records, a virtual clock, and
// input queued by the test until the window system asks for it.

#include "platform/backend/headless_backend.h"

#include "platform/core/verify.h"
#include "platform/gfx/damage_apply.h"
#include "platform/gfx/png_io.h"
#include "platform/win/win_user.h"
#include "platform/win/window_system.h"

#include <algorithm>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

namespace quendrel::backend {

namespace {

// Where a drag of a sizing border by (dx, dy) takes a window that began at
// `start`: the edges the grip holds follow the pointer, the others stay.
CRect sized_rect(const CRect& start, LRESULT edge, int dx, int dy) {
    // Each sum is made in 64 bits and saturated, so a far drag cannot overflow. An edge stops at
    // the opposite one: with left 100 and right 300, dragging the left edge by 250 gives 300, an
    // empty width and not an inverted one.
    CRect r = start;
    // A corner grip passes two of these tests, one for each axis: HTTOPLEFT moves both left and
    // top.
    if (edge == HTLEFT || edge == HTTOPLEFT || edge == HTBOTTOMLEFT) {
        r.left = std::min(core::saturate(std::int64_t{r.left} + dx), r.right);
    }
    if (edge == HTRIGHT || edge == HTTOPRIGHT || edge == HTBOTTOMRIGHT) {
        r.right = std::max(core::saturate(std::int64_t{r.right} + dx), r.left);
    }
    if (edge == HTTOP || edge == HTTOPLEFT || edge == HTTOPRIGHT) {
        r.top = std::min(core::saturate(std::int64_t{r.top} + dy), r.bottom);
    }
    if (edge == HTBOTTOM || edge == HTBOTTOMLEFT || edge == HTBOTTOMRIGHT) {
        r.bottom = std::max(core::saturate(std::int64_t{r.bottom} + dy), r.top);
    }
    return r;
}

// An idle hook that keeps changing nothing would spin forever; after this
// many fruitless calls the loop is told nothing can arrive.
constexpr int kFruitlessIdleLimit = 100000;

} // namespace

HeadlessBackend::HeadlessBackend(CSize screen) : m_screen(screen) {}

// Moves the virtual clock in steps that end at the next timer or at the target, pumping after
// each, so every tick sees its own time. With a timer each 30 ms, advance(100) steps by 30, 30, 30
// and 10.
void HeadlessBackend::advance(int ms) {
    // The clock stays put; only what is ready now runs.
    if (ms <= 0) {
        pump();
        return;
    }
    const std::uint64_t target = m_now + static_cast<std::uint64_t>(ms);
    if (m_inWait) {
        // A loop is waiting in wait_events: it steps the clock itself.
        m_advanceTarget = std::max(m_advanceTarget, target);
        // Pumping here would run messages inside the wait, so the target is only recorded and
        // wait_events moves towards it.
        return;
    }
    while (m_now < target) {
        const int next = win::ms_until_next_timer();
        const std::uint64_t left = target - m_now;
        // A negative delay means no timer, so it is tested before the cast to unsigned. A delay of
        // 0 gives an empty step, and the pump below runs the due timer before the clock moves on.
        const std::uint64_t step =
            next < 0 ? left : std::min<std::uint64_t>(static_cast<std::uint64_t>(next), left);
        m_now += step;
        win::pump_ready();
    }
    pump();
}

// Moves the clock without pumping, so timers that come due on the way do not run here.
void HeadlessBackend::skip(int ms) {
    if (ms > 0) {
        m_now += static_cast<std::uint64_t>(ms);
    }
}

void HeadlessBackend::run_on_real_clock() {
    m_start = std::chrono::steady_clock::now();
    // A non-null m_realClock is what switches now_ms and wait_events to real time, so m_start is
    // set before it.
    m_realClock = std::make_unique<StopSignals>();
    // Non-blocking, so that the read in sleep_until_due returns at once when nobody called wake.
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

HeadlessBackend::~HeadlessBackend() {
    if (m_wakeFd != -1) {
        close(m_wakeFd);
    }
}

std::uint64_t HeadlessBackend::now_ms() const {
    if (m_realClock == nullptr) {
        return m_now;
    }
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - m_start)
                                          .count());
}

// Used only on the real clock. Returns false, without sleeping, when nothing could ever end the
// sleep.
bool HeadlessBackend::sleep_until_due(int timeoutMs) {
    pollfd fds[2];
    nfds_t count = 0;
    for (int fd : {m_realClock->fd(), m_wakeFd}) {
        // A descriptor of -1 could not be made or was never opened; it is left out, and count
        // covers only the filled entries.
        if (fd != -1) {
            fds[count++] = pollfd{fd, POLLIN, 0};
        }
    }
    if (count == 0 && timeoutMs < 0) {
        return false; // no timer, and neither a signal nor a thread can wake the loop
    }
    // Asleep in the kernel until the next timer, a stop signal or a wake from
    // another thread: no core spins while the program waits.
    poll(fds, count, timeoutMs);
    if (m_wakeFd != -1) {
        eventfd_t wakes = 0;
        // The read sets the counter back to zero however many wakes it gathered; left unread, it
        // would end every later poll at once.
        eventfd_read(m_wakeFd, &wakes);
    }
    if (m_realClock->take()) {
        // A stop becomes an ordinary WM_QUIT with exit code 0, so the program leaves through its
        // own message loop.
        PostQuitMessage(0);
    }
    return true;
}

void HeadlessBackend::pump() {
    win::pump_ready();
}

// Called before the new mouse event is queued, so the window that was left hears of it first. A
// null top means that the pointer is over no window.
void HeadlessBackend::pointer_over(HWND top) {
    if (m_pointerOver != nullptr && m_pointerOver != top) {
        queue_window_event(win::InputEvent::Kind::Left, m_pointerOver);
    }
    m_pointerOver = top;
}

// Finds the window for a mouse event, then either uses the event up as part of a desktop drag or
// queues it in window coordinates. A caption or border press starts a drag, and the events after
// it go to that drag until button 0 is released.
void HeadlessBackend::queue_mouse(win::InputEvent::Kind kind, POINT screen, int button) {
    HWND hwnd = win::top_level_at(screen);
    // Takes the window really under the pointer, before a capture or a drag redirects the event.
    pointer_over(hwnd);
    if (HWND capture = GetCapture()) {
        // The capture may belong to a child, but input events name a top-level window.
        hwnd = GetAncestor(capture, GA_ROOT);
    }
    if (m_dragging != nullptr) {
        hwnd = m_dragging;
    }
    if (m_sizing != nullptr) {
        hwnd = m_sizing;
    }
    if (hwnd == nullptr) {
        return;
    }
    RECT r;
    GetWindowRect(hwnd, &r);
    // Counted from the window's outer corner, not its client area: the pointer at (150, 90) over a
    // window at (100, 50) gives (50, 40).
    const POINT local{screen.x - r.left, screen.y - r.top};

    // The desktop moves a window dragged by its caption itself; the window
    // only hears that it moved.
    using Kind = win::InputEvent::Kind;
    if (m_dragging != nullptr) {
        if (kind == Kind::MouseMove) {
            // Taking off the grip's offset keeps the grabbed point under the pointer: gripped at
            // (50, 10), with the pointer at (400, 300), the window goes to (350, 290).
            desktop_move(m_dragging, POINT{screen.x - m_dragOffset.x, screen.y - m_dragOffset.y});
        } else if (kind == Kind::MouseUp && button == 0) {
            m_dragging = nullptr;
        }
        return;
    }
    if (m_sizing != nullptr) {
        if (kind == Kind::MouseMove) {
            // Worked out from the rectangle and pointer at the press, not from the last step, so
            // an edge that was stopped by the opposite one follows the pointer again on its way
            // back.
            desktop_resize(m_sizing,
                           sized_rect(m_sizingStart, m_sizingEdge, screen.x - m_sizingFrom.x,
                                      screen.y - m_sizingFrom.y));
        } else if (kind == Kind::MouseUp && button == 0) {
            m_sizing = nullptr;
        }
        return;
    }
    // Only a press of button 0 on an enabled window, with no capture, can grip the frame. Anything
    // else counts as HTNOWHERE and reaches the window as plain input.
    const LRESULT hit =
        kind == Kind::MouseDown && button == 0 && GetCapture() == nullptr && IsWindowEnabled(hwnd)
            ? win::frame_hit_test(hwnd, local)
            : HTNOWHERE;
    if (hit == HTCAPTION) {
        m_dragging = hwnd;
        m_dragOffset = local;
        // The window never sees the press itself, only that it was activated.
        queue_window_event(Kind::Activated, hwnd);
        return;
    }
    // The eight sizing codes run without a gap from HTLEFT to HTBOTTOMRIGHT, so one range test
    // covers them.
    if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
        m_sizing = hwnd;
        m_sizingEdge = hit;
        m_sizingStart = CRect(r);
        m_sizingFrom = screen;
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
    // The move comes first, so that a window the pointer leaves is told before the press. All
    // three are only queued until a wait collects them.
    mouse_move(screen);
    mouse_down(screen, button);
    mouse_up(screen, button);
}

void HeadlessBackend::click_client(HWND hwnd, POINT client, int button) {
    // The point was passed by value, so converting it in place leaves the caller's own unchanged.
    ClientToScreen(hwnd, &client);
    click(client, button);
}

void HeadlessBackend::mouse_wheel(POINT screen, int delta) {
    // The wheel goes to the window under the pointer; unlike in queue_mouse, a capture or a
    // running drag does not redirect it.
    HWND hwnd = win::top_level_at(screen);
    pointer_over(hwnd);
    if (hwnd == nullptr) {
        return;
    }
    RECT r;
    GetWindowRect(hwnd, &r);
    win::InputEvent e;
    e.kind = win::InputEvent::Kind::Wheel;
    e.window = hwnd;
    e.point = POINT{screen.x - r.left, screen.y - r.top};
    e.wheelDelta = delta;
    e.modifiers = m_modifiers;
    m_pending.push_back(e);
}

void HeadlessBackend::key_down(UINT vk, UINT modifiers) {
    push_key(win::InputEvent::Kind::KeyDown, vk, modifiers);
}

void HeadlessBackend::key_up(UINT vk, UINT modifiers) {
    push_key(win::InputEvent::Kind::KeyUp, vk, modifiers);
}

void HeadlessBackend::push_key(win::InputEvent::Kind kind, UINT vk, UINT modifiers) {
    // The lock keys toggle as on a keyboard, and every key reports them.
    if (kind == win::InputEvent::Kind::KeyDown) {
        // Toggled on the press alone and before the event is built: the first Caps Lock press
        // already reports the lock, its release still does, and the second press clears it.
        if (vk == VK_CAPITAL) {
            m_locks ^= win::kModCapsLock;
        } else if (vk == VK_NUMLOCK) {
            m_locks ^= win::kModNumLock;
        } else if (vk == VK_SCROLL) {
            m_locks ^= win::kModScrollLock;
        }
    }
    win::InputEvent e;
    e.kind = kind;
    e.vk = vk;
    e.modifiers = modifiers | m_locks;
    m_pending.push_back(e);
}

void HeadlessBackend::key_press(UINT vk, UINT modifiers) {
    key_down(vk, modifiers);
    key_up(vk, modifiers);
}

namespace {

// Gives 0 for an ordinary key, which adds nothing to a mask and marks the key as one that repeats.
UINT modifier_of(UINT vk) {
    switch (vk) {
    case VK_SHIFT:
        return win::kModShift;
    case VK_CONTROL:
        return win::kModControl;
    case VK_MENU:
        return win::kModAlt;
    default:
        return 0;
    }
}

bool never_activates(HWND hwnd) {
    return (static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE)) & WS_EX_NOACTIVATE) != 0;
}

} // namespace

UINT HeadlessBackend::held_modifiers() const {
    UINT modifiers = 0;
    for (UINT vk : m_held) {
        modifiers |= modifier_of(vk);
    }
    return modifiers;
}

// Acts as a tool that sends keys to one window. The key is queued in any case, but the desktop
// counts it as held or released only when that window has the keyboard.
void HeadlessBackend::send_key_to_window(HWND hwnd, UINT vk, bool down) {
    if (hwnd != nullptr && hwnd == m_keyboard) {
        if (down) {
            m_held.insert(vk);
        } else {
            // A release sent to a window that has lost the keyboard does not get here, so the key
            // stays held and repeat_held_keys goes on repeating it.
            m_held.erase(vk);
        }
    }
    const UINT modifier = modifier_of(vk);
    // Updated before the event is queued: a press of Shift already carries Shift, and its release
    // does not unless the desktop still holds the key.
    m_sentModifiers = down ? (m_sentModifiers | modifier) : (m_sentModifiers & ~modifier);
    push_key(down ? win::InputEvent::Kind::KeyDown : win::InputEvent::Kind::KeyUp, vk,
             m_sentModifiers | held_modifiers());
    // Asked after the key is queued, so the last release comes before any change of keyboard. The
    // window returned was waiting either to be shown or to take the keyboard.
    if (HWND next = m_focus.key(vk, down)) {
        // erase both tests for the handle and removes it, so a postponed showing happens once.
        if (m_showLater.erase(next) != 0) {
            show_now(next);
        } else if (m_windows.count(next) != 0) {
            m_keyboard = next;
        }
    }
}

void HeadlessBackend::repeat_held_keys() {
    for (UINT vk : m_held) {
        // Modifiers do not repeat themselves; they only go along with the keys that do.
        if (modifier_of(vk) == 0) {
            push_key(win::InputEvent::Kind::KeyDown, vk, held_modifiers());
        }
    }
}

void HeadlessBackend::type_text(const std::string& text) {
    win::InputEvent e;
    e.kind = win::InputEvent::Kind::Text;
    e.text = text;
    m_pending.push_back(e);
}

// The desktop's own act: it changes the record and tells the program. minimize_window, which the
// program calls, changes the record alone.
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

// Only asks: the record stays until the program destroys the window.
void HeadlessBackend::desktop_close(HWND hwnd) {
    queue_window_event(win::InputEvent::Kind::CloseAsked, hwnd);
}

void HeadlessBackend::desktop_move(HWND hwnd, POINT screenTopLeft) {
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end()) {
        return;
    }
    CRect& r = it->second.rect;
    // Shifts the rectangle by the difference, so the size stays as it was.
    r.OffsetRect(screenTopLeft.x - r.left, screenTopLeft.y - r.top);
    win::InputEvent e;
    e.kind = win::InputEvent::Kind::Moved;
    e.window = hwnd;
    e.point = screenTopLeft;
    m_pending.push_back(e);
}

void HeadlessBackend::desktop_resize(HWND hwnd, const CRect& screenRect) {
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end()) {
        return;
    }
    CRect& r = it->second.rect;
    // Compared before the record is overwritten. Dragging the right border queues only Resized,
    // while dragging the left one queues Moved and then Resized.
    const bool moved = screenRect.TopLeft() != r.TopLeft();
    r = screenRect;
    if (moved) {
        win::InputEvent e;
        e.kind = win::InputEvent::Kind::Moved;
        e.window = hwnd;
        e.point = screenRect.TopLeft();
        m_pending.push_back(e);
    }
    win::InputEvent e;
    e.kind = win::InputEvent::Kind::Resized;
    e.window = hwnd;
    // For Resized the point carries the new width and height, not a position.
    e.point = POINT{screenRect.Width(), screenRect.Height()};
    m_pending.push_back(e);
}

// Copies the window system's composed image, whether or not it was presented; a window without an
// image gives an empty bitmap.
gfx::Bitmap HeadlessBackend::snapshot(HWND hwnd) const {
    auto image = win::window_image(hwnd);
    return image != nullptr ? *image : gfx::Bitmap();
}

bool HeadlessBackend::write_snapshot(HWND hwnd, const std::string& pngPath) const {
    auto image = win::window_image(hwnd);
    // False both when there is no image and when the file could not be written.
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

// Covers the latest present alone, since each one replaces the record of the one before.
CRect HeadlessBackend::last_damage(HWND hwnd) const {
    auto it = m_windows.find(hwnd);
    return it != m_windows.end() ? it->second.damage.bounds() : CRect();
}

core::DamageRecord HeadlessBackend::last_damage_record(HWND hwnd) const {
    auto it = m_windows.find(hwnd);
    return it != m_windows.end() ? it->second.damage : core::DamageRecord();
}

// Built up from the damage records alone, and only while m_keepShown is set; otherwise it stays
// empty.
gfx::Bitmap HeadlessBackend::shown_copy(HWND hwnd) const {
    auto it = m_windows.find(hwnd);
    return it != m_windows.end() ? it->second.shownCopy : gfx::Bitmap();
}

bool HeadlessBackend::create_window(HWND hwnd, const CRect& screenRect, const std::string& title) {
    DesktopWindow w;
    w.rect = screenRect;
    w.title = title;
    // A handle that is already known gets a fresh record: hidden, with its counts and copy
    // starting over.
    m_windows[hwnd] = w;
    return true;
}

void HeadlessBackend::destroy_window(HWND hwnd) {
    m_windows.erase(hwnd);
    m_focus.gone(hwnd);
    // show_now would make a new record for an unknown handle, so a destroyed window must not stay
    // on the list.
    m_showLater.erase(hwnd);
    if (m_keyboard == hwnd) {
        m_keyboard = nullptr;
    }
    if (m_pointerOver == hwnd) {
        m_pointerOver = nullptr;
    }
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
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end()) {
        return;
    }
    if (visible) {
        // While a key is held the window stays hidden, and send_key_to_window shows it on the last
        // release.
        if (!m_focus.may_show(hwnd, never_activates(hwnd))) {
            m_showLater.insert(hwnd);
            return;
        }
        show_now(hwnd);
        return;
    }
    // Hiding also cancels a showing that still waits for a key release.
    m_showLater.erase(hwnd);
    it->second.shown = false;
    if (m_keyboard == hwnd) {
        // A menu gives the keyboard back to the active window; anything
        // else leaves it nowhere, as a desktop without a window manager does.
        const HWND active = GetActiveWindow();
        m_keyboard = never_activates(hwnd) && active != hwnd ? active : nullptr;
    }
}

void HeadlessBackend::show_now(HWND hwnd) {
    m_windows[hwnd].shown = true;
    // As on a desktop without a window manager, every window shown takes the keyboard at first. If
    // it never activates, shown() then names the holder to give it back to; with no holder the
    // window keeps it.
    m_keyboard = hwnd;
    if (HWND back = m_focus.shown(hwnd, never_activates(hwnd))) {
        m_keyboard = back;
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

void HeadlessBackend::raise_window(HWND hwnd) {
    // may_take comes last because it has effects: it records a holder or a waiting window, which a
    // hidden window or a menu must not become.
    if (is_shown(hwnd) && !never_activates(hwnd) && m_focus.may_take(hwnd)) {
        m_keyboard = hwnd;
    }
}

void HeadlessBackend::set_title(HWND hwnd, const std::string& title) {
    if (auto it = m_windows.find(hwnd); it != m_windows.end()) {
        it->second.title = title;
    }
}

void HeadlessBackend::set_icon(HWND hwnd, const gfx::Bitmap& pixels,
                               [[maybe_unused]] const std::vector<bool>& opaque) {
    QUENDREL_VERIFY(opaque.size() == pixels.pixels().size(),
                    "Backend::set_icon: the mask has one entry per pixel");
    if (auto it = m_windows.find(hwnd); it != m_windows.end()) {
        // Only whether there is an icon is kept; an empty bitmap clears it.
        it->second.icon = !pixels.empty();
    }
}

void HeadlessBackend::present(HWND hwnd, const gfx::Bitmap& image,
                              const core::DamageRecord& damage) {
    if (auto it = m_windows.find(hwnd); it != m_windows.end()) {
        DesktopWindow& d = it->second;
        ++d.presents;
        d.damage = damage;
        // Counting and recording cost little, but the copy is kept up only when asked for.
        if (!m_keepShown) {
            return;
        }
        if (d.shownCopy.width() != image.width() || d.shownCopy.height() != image.height()) {
            // A new size starts from nothing the records could have told.
            d.shownCopy = gfx::Bitmap(image.width(), image.height(), 0);
        }
        gfx::apply_damage(d.shownCopy, image, damage);
    }
}

// Tries its sources in turn: queued input, a pending advance, the idle hook, a jump to the next
// timer, and last a wake from another thread. True sends the loop round again, even with no
// events; false says that nothing more can come.
bool HeadlessBackend::wait_events(int timeoutMs, std::vector<win::InputEvent>& out) {
    auto takePending = [&] {
        out.insert(out.end(), m_pending.begin(), m_pending.end());
        m_pending.clear();
    };
    takePending();
    if (m_realClock != nullptr) {
        // With input in hand the timeout is 0, so the poll still notices signals and wakes but
        // does not sleep.
        return sleep_until_due(!out.empty() ? 0 : timeoutMs) || !out.empty();
    }
    if (!out.empty() || timeoutMs == 0) {
        return true;
    }
    // An advance asked for from an idle hook: step towards it, one timer at
    // a time, so the loop dispatches each tick.
    if (m_now < m_advanceTarget) {
        const std::uint64_t left = m_advanceTarget - m_now;
        // A negative timeout means no timer, so the clock goes straight to the target. At 100 with
        // a target of 250, a timeout of 40 gives 140.
        m_now += timeoutMs < 0
                     ? left
                     : std::min<std::uint64_t>(static_cast<std::uint64_t>(timeoutMs), left);
        return true;
    }
    if (m_idle) {
        const std::uint64_t before = m_now;
        const auto hook = m_idle; // the hook may replace itself
        // Makes an advance() called by the hook record a target instead of pumping inside this
        // wait.
        m_inWait = true;
        hook();
        m_inWait = false;
        takePending();
        // Progress is input queued, a clock moved by skip(), or an advance asked for.
        const bool progress = !out.empty() || m_now != before || m_now < m_advanceTarget;
        if (progress) {
            m_idleWithoutProgress = 0;
            return true;
        }
        if (++m_idleWithoutProgress < kFruitlessIdleLimit) {
            // Returns with nothing, so the loop comes round and calls the hook again; only an
            // unbroken run of fruitless calls reaches the limit.
            return true;
        }
        m_idleWithoutProgress = 0;
    }
    // Jumps straight to the next timer. A negative timeout has no timer to jump to and falls
    // through.
    if (m_autoAdvance && timeoutMs > 0) {
        m_now += static_cast<std::uint64_t>(timeoutMs);
        return true;
    }
    // Nothing of this thread's can happen any more; only another thread can
    // bring something (and a wake it already gave counts).
    std::unique_lock lock(m_wakeMutex);
    if (m_waitForWake) {
        // The condition is tested before sleeping, so a wake given earlier ends the wait at once
        // and a spurious wake-up does not.
        m_wakeSignal.wait(lock, [&] { return m_woken; });
    }
    // Uses up the wake, so that one wake does not answer two waits.
    return std::exchange(m_woken, false);
}

void HeadlessBackend::wake() {
    // The loop may sleep in poll on the real clock or on the condition variable, so both are
    // signalled.
    if (m_wakeFd != -1) {
        eventfd_write(m_wakeFd, 1);
    }
    {
        std::lock_guard lock(m_wakeMutex);
        // Set under the lock, so it cannot slip in between the waiter's test and its sleep and be
        // missed.
        m_woken = true;
    }
    m_wakeSignal.notify_one();
}

// The window system and the caller share the backend, so a test can go on queueing input and
// moving the clock through the returned pointer.
std::shared_ptr<HeadlessBackend> install_headless(CSize screen) {
    auto backend = std::make_shared<HeadlessBackend>(screen);
    win::set_backend(backend);
    return backend;
}

} // namespace quendrel::backend
