#pragma once
// A backend without a desktop, for tests and headless runs: the same windows
// and composed pixels in memory, a virtual clock the test moves, and input the
// test injects. Injected input is queued and delivered by the next pump (or by
// a message loop that is running).
//
// A modal loop running inside a handler keeps running here too: whenever it
// would wait, the idle hook runs, so the test can act on the modal window from
// there (inject a click, advance the clock, end the dialog).

#include "platform/backend/desktop_focus.h"
#include "platform/backend/stop_signals.h"
#include "platform/core/geometry.h"
#include "platform/gfx/bitmap.h"
#include "platform/win/backend.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace quendrel::backend {

class HeadlessBackend final : public win::Backend {
public:
    explicit HeadlessBackend(CSize screen = {1024, 768});
    ~HeadlessBackend() override;

    // --- The clock -----------------------------------------------------------
    // Moves the clock forward by `ms`, stopping at every timer due on the way
    // and dispatching what is ready, so a 100 ms timer ticks ten times in
    // advance(1000). Called from an idle hook, the running loop does the
    // dispatching instead.
    void advance(int ms);
    // Moves the clock without dispatching anything: time a handler spends
    // busy. Timers that fall due meanwhile fire once, not once per interval.
    void skip(int ms);
    // When on, a loop with nothing to do but wait for a timer jumps the clock
    // to it instead of stalling.
    void set_auto_advance(bool on) { m_autoAdvance = on; }
    // For a program run headless rather than a test: the clock is the real
    // one, a loop with nothing to do sleeps until its next timer, and SIGTERM
    // or SIGINT ends the program as WM_QUIT would (see stop_signals.h).
    void run_on_real_clock();
    // When on, a loop with nothing left to do waits until another thread
    // wakes it (a post from a worker) instead of stalling.
    void set_wait_for_wake(bool on) { m_waitForWake = on; }

    // --- Running ---------------------------------------------------------------
    // Dispatches until nothing is ready: queued input, messages, paints and
    // due timers. Presents what was painted.
    void pump();
    // Runs whenever a message loop would wait. Replaces any previous hook;
    // pass nullptr to remove it.
    void on_idle(std::function<void()> hook) { m_idle = std::move(hook); }

    // --- Input (screen coordinates unless said otherwise) ------------------------
    // A pointer that moves off a desktop window (onto another, or where there
    // is none) tells that window it left, as a desktop does.
    void mouse_move(POINT screen);
    void mouse_down(POINT screen, int button = 0);
    void mouse_up(POINT screen, int button = 0);
    void click(POINT screen, int button = 0);
    // A click at a point of a window's client area.
    void click_client(HWND hwnd, POINT client, int button = 0);
    // The wheel turned with the pointer at `screen`, by `delta` (WHEEL_DELTA a
    // notch, positive away from the user), as the desktop reports it over one
    // of its windows.
    void mouse_wheel(POINT screen, int delta);
    // `modifiers` are those held (kModShift...); the lock keys' toggles are
    // the backend's own, flipped by pressing VK_CAPITAL, VK_NUMLOCK, VK_SCROLL.
    void key_down(UINT vk, UINT modifiers = 0);
    void key_up(UINT vk, UINT modifiers = 0);
    // Down and up.
    void key_press(UINT vk, UINT modifiers = 0);
    // Characters as the keyboard would type them (UTF-8).
    void type_text(const std::string& text);
    // --- Keys sent to a window, as automation tools send them --------------------
    // Such a tool types a key (the desktop then holds it until it is typed
    // up) when the window has the desktop's keyboard, and otherwise posts the
    // key to the window alone, which leaves the keyboard as it was. Like a
    // desktop without a window manager, this one gives its keyboard to every
    // window it shows, as far as desktop_focus.h lets it.
    void send_key_to_window(HWND hwnd, UINT vk, bool down);
    // The desktop's key repeat: each key held that is not a modifier goes
    // down again, with the modifiers held.
    void repeat_held_keys();
    HWND keyboard_window() const { return m_keyboard; }

    // The desktop's own actions on a top-level window.
    void desktop_minimize(HWND hwnd);
    void desktop_restore(HWND hwnd);
    void desktop_close(HWND hwnd);
    void desktop_move(HWND hwnd, POINT screenTopLeft);
    // The desktop sizes the window (frame included) to `screenRect`, as a
    // drag of its sizing border does: it hears that it moved and was sized.
    void desktop_resize(HWND hwnd, const CRect& screenRect);

    // --- What the desktop would show ------------------------------------------------
    // A copy of the window's composed image (frame included); empty for an
    // unknown handle or a child window.
    gfx::Bitmap snapshot(HWND hwnd) const;
    bool write_snapshot(HWND hwnd, const std::string& pngPath) const;
    bool is_shown(HWND hwnd) const;
    bool is_minimized(HWND hwnd) const;
    CRect desktop_rect(HWND hwnd) const;
    std::string title(HWND hwnd) const;
    bool has_icon(HWND hwnd) const;
    int present_count(HWND hwnd) const;
    // The part of the image the last present said had changed (every pixel
    // its record may have changed), and the record itself.
    CRect last_damage(HWND hwnd) const;
    core::DamageRecord last_damage_record(HWND hwnd) const;
    // From now on each window keeps a copy of what it was shown, brought up
    // to date by every present's damage record alone, as a desktop that keeps
    // its own pixels would be; empty until a first present.
    void keep_shown_copies() { m_keepShown = true; }
    gfx::Bitmap shown_copy(HWND hwnd) const;
    int beep_count() const { return m_beeps; }

    // --- Backend ---------------------------------------------------------------------
    const char* name() const override { return "headless"; }
    bool create_window(HWND hwnd, const CRect& screenRect, const std::string& title) override;
    void destroy_window(HWND hwnd) override;
    void set_window_rect(HWND hwnd, const CRect& screenRect) override;
    void show_window(HWND hwnd, bool visible) override;
    void minimize_window(HWND hwnd) override;
    void restore_window(HWND hwnd) override;
    void raise_window(HWND hwnd) override;
    void set_title(HWND hwnd, const std::string& title) override;
    void set_icon(HWND hwnd, const gfx::Bitmap& pixels, const std::vector<bool>& opaque) override;
    void present(HWND hwnd, const gfx::Bitmap& image, const core::DamageRecord& damage) override;
    bool wait_events(int timeoutMs, std::vector<win::InputEvent>& out) override;
    CSize screen_size() const override { return m_screen; }
    std::uint64_t now_ms() const override;
    void beep() override { ++m_beeps; }
    void wake() override;

private:
    void push_key(win::InputEvent::Kind kind, UINT vk, UINT modifiers);
    void show_now(HWND hwnd);
    UINT held_modifiers() const;
    // False when nothing could ever wake the wait.
    bool sleep_until_due(int timeoutMs);

    struct DesktopWindow {
        CRect rect;
        std::string title;
        bool shown = false;
        bool minimized = false;
        bool icon = false;
        int presents = 0;
        core::DamageRecord damage;
        gfx::Bitmap shownCopy;
    };
    void queue_mouse(win::InputEvent::Kind kind, POINT screen, int button);
    // The pointer is over desktop window `top` now (null: none of them).
    void pointer_over(HWND top);
    void queue_window_event(win::InputEvent::Kind kind, HWND hwnd);

    CSize m_screen;
    std::uint64_t m_now = 0;
    std::uint64_t m_advanceTarget = 0;
    bool m_autoAdvance = false;
    bool m_keepShown = false;
    std::unique_ptr<StopSignals> m_realClock; // set when running on the real clock
    DesktopFocus m_focus;
    HWND m_keyboard = nullptr;    // the desktop window that has the keyboard
    HWND m_pointerOver = nullptr; // the desktop window the pointer is over
    std::set<UINT> m_held;        // keys typed down and not yet typed up
    UINT m_sentModifiers = 0;     // modifiers of the keys a tool sent down
    std::set<HWND> m_showLater;   // waiting for the keys held to be released
    std::chrono::steady_clock::time_point m_start;
    bool m_waitForWake = false;
    // A wake from another thread, taken by the next wait.
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeSignal;
    bool m_woken = false;
    // On the real clock the loop sleeps in poll(); a wake from another thread
    // makes this descriptor readable. Made before any thread can wake it.
    int m_wakeFd = -1;
    bool m_inWait = false; // inside wait_events, running the idle hook
    int m_beeps = 0;
    int m_idleWithoutProgress = 0;
    UINT m_modifiers = 0;
    UINT m_locks = 0;          // the lock keys toggled on (kMod*Lock)
    HWND m_dragging = nullptr; // a caption drag in progress, as the desktop would do it
    POINT m_dragOffset;
    // A drag of a sizing border in progress: which edge or corner (HTLEFT ...
    // HTBOTTOMRIGHT), the window's rectangle and the pointer when it began.
    HWND m_sizing = nullptr;
    LRESULT m_sizingEdge = 0;
    CRect m_sizingStart;
    POINT m_sizingFrom;
    std::function<void()> m_idle;
    std::vector<win::InputEvent> m_pending;
    std::map<HWND, DesktopWindow> m_windows;
};

// Makes a headless backend the window system's backend and returns it.
std::shared_ptr<HeadlessBackend> install_headless(CSize screen = {1024, 768});

} // namespace quendrel::backend
