// Top-level windows as borderless SDL windows showing exactly the composed
// image. The platform draws frames and captions itself; dragging the caption
// is left to the desktop through SDL's hit test, and the loop sleeps in
// SDL_WaitEventTimeout until input arrives or a timer is due.
//
// On a dense screen each desktop window is a whole factor larger than its
// image and shows every image pixel as a square block. The window system
// never sees the factor: positions, sizes and mouse coordinates cross this
// file in unscaled units, divided by the factor of the window's display.

#include "platform/backend/sdl_backend.h"

#include "platform/backend/desktop_focus.h"
#include "platform/backend/display_scale.h"
#include "platform/backend/pixel_replicate.h"
#include "platform/backend/sdl_keys.h"
#include "platform/backend/sdl_wheel.h"
#include "platform/backend/x11_error_guard.h"
#include "platform/backend/x11_shm_present.h"
#include "platform/backend/x11_window_title.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/font.h"
#include "platform/win/win_user.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace quendrel::backend {

namespace {

using win::InputEvent;

struct SdlWindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct SdlSurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// An eventfd that any thread may signal to end the loop's sleep on X11.
class WakeSignal {
public:
    WakeSignal() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~WakeSignal() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    int fd() const { return m_fd; }
    void raise() const {
        if (m_fd >= 0) {
            eventfd_write(m_fd, 1);
        }
    }
    void clear() const {
        eventfd_t count = 0;
        eventfd_read(m_fd, &count);
    }

private:
    int m_fd;
};

// Rounds towards minus infinity, so that a captured mouse left or above the
// window still maps to the unscaled pixel it is over.
int unscale(int physical, int factor) {
    return physical >= 0 ? physical / factor : -((-physical + factor - 1) / factor);
}

class SdlBackend final : public win::Backend {
public:
    explicit SdlBackend(std::optional<int> forcedScale)
        : m_forcedScale(forcedScale), m_wakeEvent(SDL_RegisterEvents(1)) {}
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    ~SdlBackend() override {
        m_windows.clear();
        // SDL stays initialised: shutting it down unloads the display
        // libraries, and a later backend would only load them again.
    }

    const char* name() const override { return "sdl"; }

    bool create_window(HWND hwnd, const CRect& r, const std::string& title) override {
        // The primary display's factor places the window; once SDL knows
        // which display holds it, that display's factor sizes it.
        const int guess = scale_of_display(0);
        std::unique_ptr<SDL_Window, SdlWindowDeleter> window(SDL_CreateWindow(
            title.c_str(), r.left * guess, r.top * guess, std::max(1, r.Width()) * guess,
            std::max(1, r.Height()) * guess, window_flags(hwnd)));
        if (window == nullptr) {
            return false;
        }
        SDL_SetWindowHitTest(window.get(), &SdlBackend::hit_test, this);
        SDL_SetWindowData(window.get(), "hwnd", hwnd);
        m_byId[SDL_GetWindowID(window.get())] = hwnd;
        DesktopWindow& d = m_windows[hwnd];
        // On X11: the display (once) and the window, from one question.
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window.get(), &info) == SDL_TRUE &&
            info.subsystem == SDL_SYSWM_X11) {
            if (m_xdisplay == nullptr) {
                m_xdisplay = info.info.x11.display;
            }
            d.xwindow = info.info.x11.window;
        }
        d.window = std::move(window);
        if (d.xwindow != 0) {
            set_x11_window_title(m_xdisplay, d.xwindow, title);
        }
        d.scale = guess;
        d.rect = r;
        const int actual = scale_of_display(SDL_GetWindowDisplayIndex(d.window.get()));
        if (actual != guess) {
            d.scale = actual;
            place(d);
        }
        return true;
    }

    void destroy_window(HWND hwnd) override {
        auto it = m_windows.find(hwnd);
        if (it == m_windows.end()) {
            return;
        }
        m_byId.erase(SDL_GetWindowID(it->second.window.get()));
        if (m_shm != nullptr && it->second.xwindow != 0) {
            m_shm->forget(it->second.xwindow);
        }
        m_windows.erase(it);
        m_focus.gone(hwnd);
        m_showLater.erase(hwnd);
    }

    void set_window_rect(HWND hwnd, const CRect& r) override {
        if (DesktopWindow* d = desktop(hwnd)) {
            d->rect = r;
            place(*d);
        }
    }

    void show_window(HWND hwnd, bool visible) override {
        if (SDL_Window* w = window(hwnd)) {
            if (visible) {
                // Shown while a key is held, a window would take the keyboard
                // between the key's press and its release (desktop_focus.h).
                if (!m_focus.may_show(hwnd, never_activates(hwnd))) {
                    m_showLater.insert(hwnd);
                    return;
                }
                show_now(hwnd, w);
            } else {
                m_showLater.erase(hwnd);
                SDL_HideWindow(w);
                // Without a window manager SDL gives every window it shows the
                // input focus, popup menus too, and nobody gives it back when
                // they go: the active window takes it again.
                if (never_activates(hwnd)) {
                    if (SDL_Window* active = window(GetActiveWindow()); active && active != w) {
                        SDL_SetWindowInputFocus(active);
                    }
                }
            }
        }
    }

    void minimize_window(HWND hwnd) override {
        if (SDL_Window* w = window(hwnd)) {
            SDL_MinimizeWindow(w);
        }
    }

    void restore_window(HWND hwnd) override {
        if (SDL_Window* w = window(hwnd)) {
            SDL_RestoreWindow(w);
        }
    }

    void raise_window(HWND hwnd) override {
        if (SDL_Window* w = window(hwnd)) {
            SDL_RaiseWindow(w);
            // Raising asks the window manager for the focus; without one, the
            // focus stays where the last closed window left it (nowhere) unless
            // it is given explicitly.
            if ((SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) != 0 && !never_activates(hwnd) &&
                m_focus.may_take(hwnd)) {
                SDL_SetWindowInputFocus(w);
            }
        }
    }

    void set_title(HWND hwnd, const std::string& title) override {
        if (DesktopWindow* d = desktop(hwnd)) {
            SDL_SetWindowTitle(d->window.get(), title.c_str());
            if (d->xwindow != 0) {
                set_x11_window_title(m_xdisplay, d->xwindow, title);
            }
        }
    }

    void set_icon(HWND hwnd, const gfx::Bitmap& pixels, const std::vector<bool>& opaque) override {
        SDL_Window* w = window(hwnd);
        if (w == nullptr || pixels.empty()) {
            return;
        }
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, pixels.width(), pixels.height(), 32,
                                                           SDL_PIXELFORMAT_ARGB8888);
        if (icon == nullptr) {
            return;
        }
        // A surface that cannot be locked has no pixels to write: no icon.
        if (SDL_LockSurface(icon) != 0) {
            SDL_FreeSurface(icon);
            return;
        }
        for (int y = 0; y < pixels.height(); ++y) {
            auto* row =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(icon->pixels) + y * icon->pitch);
            for (int x = 0; x < pixels.width(); ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * pixels.width() + x;
                const Uint32 alpha = i < opaque.size() && opaque[i] ? 0xFF000000u : 0u;
                row[x] = alpha | (pixels.at(x, y) & gfx::kPixelMask);
            }
        }
        SDL_UnlockSurface(icon);
        SDL_SetWindowIcon(w, icon);
        SDL_FreeSurface(icon);
    }

    void present(HWND hwnd, const gfx::Bitmap& image, const core::DamageRecord& damage) override {
        DesktopWindow* d = desktop(hwnd);
        if (d == nullptr || image.empty() || damage.empty()) {
            return;
        }
        // The first frame goes through SDL, so start-up makes no shared
        // segment; later ones through the server's shared memory, unwaited.
        if (d->scale == 1 && d->xwindow != 0 && d->presented) {
            if (!m_shmTried) {
                m_shmTried = true;
                m_shm = X11ShmPresenter::create();
            }
            if (m_shm != nullptr && m_shm->present(d->xwindow, image, damage)) {
                return;
            }
        }
        d->presented = true;
        SDL_Surface* target = SDL_GetWindowSurface(d->window.get());
        if (target == nullptr) {
            return;
        }
        if (d->scale == 1) {
            // The composed image is XRGB8888 already; the blit converts only
            // if the window surface differs.
            std::unique_ptr<SDL_Surface, SdlSurfaceDeleter> source(
                SDL_CreateRGBSurfaceWithFormatFrom(const_cast<gfx::Pixel*>(image.pixels().data()),
                                                   image.width(), image.height(), 32,
                                                   image.width() * 4, SDL_PIXELFORMAT_XRGB8888));
            // Only what changed is copied and sent to the display: where the
            // moves went and what was written, each from the image.
            thread_local std::vector<SDL_Rect> parts;
            parts.clear();
            const auto add = [&](const CRect& r) {
                if (!r.IsRectEmpty()) {
                    parts.push_back(SDL_Rect{r.left, r.top, r.Width(), r.Height()});
                }
            };
            for (const core::DamageRecord::Move& move : damage.moves()) {
                add(move.to());
            }
            for (const CRect& write : damage.writes()) {
                add(write);
            }
            for (SDL_Rect& part : parts) {
                if (source != nullptr) {
                    SDL_Rect to = part;
                    SDL_BlitSurface(source.get(), &part, target, &to);
                }
            }
            SDL_UpdateWindowSurfaceRects(d->window.get(), parts.data(),
                                         static_cast<int>(parts.size()));
            return;
        } else if (target->format->format == SDL_PIXELFORMAT_XRGB8888 &&
                   SDL_LockSurface(target) == 0) {
            replicate_pixels(
                image.pixels().data(), image.width(), image.height(), image.width(),
                {static_cast<std::uint32_t*>(target->pixels), target->w, target->h, target->pitch},
                d->scale);
            SDL_UnlockSurface(target);
        } else {
            blit_enlarged(*d, image, target);
        }
        SDL_UpdateWindowSurface(d->window.get());
    }

    bool wait_events(int timeoutMs, std::vector<InputEvent>& out) override {
        SDL_Event e;
        bool pump = false;
        if (m_xdisplay != nullptr && m_wakeSignal.fd() >= 0) {
            pump = sleep_on_x11(timeoutMs);
        } else if (timeoutMs != 0) {
            const int got = timeoutMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeoutMs);
            if (got != 0) {
                translate(e, out);
            }
        } else {
            pump = desktop_has_news();
        }
        // One pump gathers what the desktop has sent, and the queue is then
        // read without pumping for every event as SDL_PollEvent would: each
        // pump reads the X connection several times over. SDL pumps now and
        // then even when the connection is quiet, for its own periodic work
        // (keeping the screen saver off where it cannot ask the desktop).
        const std::uint64_t now = SDL_GetTicks64();
        if (pump || (m_xdisplay != nullptr && now - m_lastPumpMs >= kLongestWithoutPumpMs)) {
            SDL_PumpEvents();
            m_lastPumpMs = now;
        }
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            translate(e, out);
        }
        if (m_presenterSpoke) {
            m_presenterSpoke = false;
            take_presenter_events(out);
        }
        return true;
    }

    // A window the presenter could not scroll on the server is shown whole
    // again, as after an expose.
    void take_presenter_events(std::vector<InputEvent>& out) {
        thread_local std::vector<Window> showWhole;
        showWhole.clear();
        m_shm->take_events(showWhole);
        for (Window xwindow : showWhole) {
            for (const auto& [hwnd, d] : m_windows) {
                if (d.xwindow == xwindow) {
                    InputEvent exposed;
                    exposed.kind = InputEvent::Kind::Exposed;
                    exposed.window = hwnd;
                    out.push_back(exposed);
                }
            }
        }
    }

    CSize screen_size() const override {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(0, &bounds) != 0) {
            return {1024, 768};
        }
        const int scale = scale_of_display(0);
        return {bounds.w / scale, bounds.h / scale};
    }

    std::uint64_t now_ms() const override { return SDL_GetTicks64(); }

    // May be called from any thread. The signal ends the sleep on X11, the
    // event SDL's own wait elsewhere; translate ignores the event. Both are
    // raised: which wait the loop uses is settled on its own thread when the
    // first window is made, so the caller cannot know it.
    void wake() override {
        m_wakeSignal.raise();
        if (m_wakeEvent != static_cast<Uint32>(-1)) {
            SDL_Event e{};
            e.type = m_wakeEvent;
            SDL_PushEvent(&e);
        }
    }

private:
    static bool never_activates(HWND hwnd) {
        return (static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE)) & WS_EX_NOACTIVATE) != 0;
    }

    // Popup menus float above everything, out of the window manager's hands.
    static Uint32 window_flags(HWND hwnd) {
        Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
        // The window draws its own sizing border; the desktop sizes it when
        // that border is dragged (hit_test), which it allows only for a
        // window it knows to be resizable.
        if ((static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)) & WS_THICKFRAME) != 0) {
            flags |= SDL_WINDOW_RESIZABLE;
        }
        if (never_activates(hwnd)) {
            flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
        }
        return flags;
    }

    static SDL_HitTestResult hit_test(SDL_Window* window, const SDL_Point* area, void* self) {
        auto hwnd = static_cast<HWND>(SDL_GetWindowData(window, "hwnd"));
        if (hwnd == nullptr || !IsWindowEnabled(hwnd)) {
            return SDL_HITTEST_NORMAL;
        }
        const int scale = static_cast<const SdlBackend*>(self)->scale_of(hwnd);
        switch (
            win::frame_hit_test(hwnd, POINT{unscale(area->x, scale), unscale(area->y, scale)})) {
        case HTCAPTION:
            return SDL_HITTEST_DRAGGABLE;
        case HTLEFT:
            return SDL_HITTEST_RESIZE_LEFT;
        case HTRIGHT:
            return SDL_HITTEST_RESIZE_RIGHT;
        case HTTOP:
            return SDL_HITTEST_RESIZE_TOP;
        case HTBOTTOM:
            return SDL_HITTEST_RESIZE_BOTTOM;
        case HTTOPLEFT:
            return SDL_HITTEST_RESIZE_TOPLEFT;
        case HTTOPRIGHT:
            return SDL_HITTEST_RESIZE_TOPRIGHT;
        case HTBOTTOMLEFT:
            return SDL_HITTEST_RESIZE_BOTTOMLEFT;
        case HTBOTTOMRIGHT:
            return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
        default:
            return SDL_HITTEST_NORMAL;
        }
    }

    // Whether SDL's X connection has events queued or bytes to read; true when
    // the desktop is not X11 (SDL's pump is the only way to know). The loop
    // looks several times while it handles one wake-up; a connection found
    // quiet a moment ago is not asked again, so input that arrives meanwhile
    // waits at most that moment, or until the loop next sleeps.
    bool desktop_has_news() {
        if (m_xdisplay == nullptr) {
            return true;
        }
        if (XEventsQueued(m_xdisplay, QueuedAlready) > 0) {
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - m_quietAt < kQuietFor) {
            return false;
        }
        pollfd connection{ConnectionNumber(m_xdisplay), POLLIN, 0};
        if (poll(&connection, 1, 0) != 0) {
            return true;
        }
        m_quietAt = now;
        return false;
    }

    // The loop's sleep on X11: on SDL's connection and the wake signal, with
    // nothing SDL has queued and nothing for the pump left unread. SDL's own
    // wait reads the connection seven times each time before it sleeps.
    // Returns whether the desktop has sent something for SDL's pump.
    bool sleep_on_x11(int timeoutMs) {
        if (timeoutMs == 0 || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) {
            return desktop_has_news();
        }
        if (XEventsQueued(m_xdisplay, QueuedAlready) > 0) {
            return true;
        }
        // What SDL has asked of the server reaches it before the program
        // sleeps; the flush may read events as well. With no request made
        // since the last flush there is nothing to send, and a flush would
        // only read a quiet connection once more: what arrives meanwhile
        // wakes the poll below.
        if (const unsigned long next = XNextRequest(m_xdisplay); next != m_flushedBefore) {
            XFlush(m_xdisplay);
            m_flushedBefore = XNextRequest(m_xdisplay);
            if (XEventsQueued(m_xdisplay, QueuedAlready) > 0) {
                return true;
            }
        }
        // With no timer due, the presenter's connection too: a copy the
        // server could not complete is shown whole at once. While a timer
        // runs, the next present reads its report first: every copy also
        // reports that it could (NoExpose), and a wake per step for that
        // would cost more than the step's own wake.
        const bool idle = timeoutMs < 0 && m_shm != nullptr;
        pollfd sources[3] = {{ConnectionNumber(m_xdisplay), POLLIN, 0},
                             {m_wakeSignal.fd(), POLLIN, 0},
                             {idle ? m_shm->connection_number() : -1, POLLIN, 0}};
        if (poll(sources, 3, timeoutMs < 0 ? -1 : timeoutMs) <= 0) {
            m_quietAt = std::chrono::steady_clock::now();
            return false;
        }
        if (sources[1].revents != 0) {
            m_wakeSignal.clear();
        }
        m_presenterSpoke = sources[2].revents != 0;
        return sources[0].revents != 0;
    }

    struct DesktopWindow {
        std::unique_ptr<SDL_Window, SdlWindowDeleter> window;
        Window xwindow = 0;     // the X11 window, when the desktop is X11
        bool presented = false; // SDL has shown a first frame
        int scale = 1;
        CRect rect; // unscaled, as the window system last placed it
        // The enlarged image, when the window surface cannot take it directly.
        std::unique_ptr<SDL_Surface, SdlSurfaceDeleter> staging;
    };

    // Without a window manager SDL gives every window it shows the keyboard;
    // a window that never activates hands it straight back.
    void show_now(HWND hwnd, SDL_Window* w) {
        SDL_ShowWindow(w);
        if (SDL_Window* back = window(m_focus.shown(hwnd, never_activates(hwnd)));
            back != nullptr && back != w) {
            SDL_SetWindowInputFocus(back);
        }
    }

    // The window that waited for the keys held to be released: shown now, or
    // given the keyboard.
    void after_keys_released(HWND hwnd) {
        SDL_Window* w = window(hwnd);
        if (w == nullptr) {
            return;
        }
        if (m_showLater.erase(hwnd) != 0) {
            show_now(hwnd, w);
        } else if ((SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) != 0) {
            SDL_SetWindowInputFocus(w);
        }
    }

    DesktopWindow* desktop(HWND hwnd) {
        auto it = m_windows.find(hwnd);
        return it == m_windows.end() ? nullptr : &it->second;
    }

    // For window surfaces of another pixel format: enlarge into a surface of
    // our own, which the blit then converts.
    static void blit_enlarged(DesktopWindow& d, const gfx::Bitmap& image, SDL_Surface* target) {
        const int w = image.width() * d.scale;
        const int h = image.height() * d.scale;
        if (d.staging == nullptr || d.staging->w != w || d.staging->h != h) {
            d.staging.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XRGB8888));
            if (d.staging == nullptr) {
                return;
            }
        }
        if (SDL_LockSurface(d.staging.get()) != 0) {
            // Nothing to enlarge into this time; the next present tries again.
            d.staging.reset();
            return;
        }
        replicate_pixels(image.pixels().data(), image.width(), image.height(), image.width(),
                         {static_cast<std::uint32_t*>(d.staging->pixels), w, h, d.staging->pitch},
                         d.scale);
        SDL_UnlockSurface(d.staging.get());
        SDL_BlitSurface(d.staging.get(), nullptr, target, nullptr);
    }

    SDL_Window* window(HWND hwnd) {
        DesktopWindow* d = desktop(hwnd);
        return d == nullptr ? nullptr : d->window.get();
    }

    int scale_of(HWND hwnd) const {
        auto it = m_windows.find(hwnd);
        return it == m_windows.end() ? 1 : it->second.scale;
    }

    // The setting if given, else what the display's density asks for.
    int scale_of_display(int index) const {
        if (m_forcedScale) {
            return *m_forcedScale;
        }
        float hdpi = 0.0f;
        float vdpi = 0.0f;
        if (index < 0 || SDL_GetDisplayDPI(index, nullptr, &hdpi, &vdpi) != 0) {
            return 1;
        }
        // Blocks are square: the sparser direction decides.
        return scale_for_dpi(std::min(hdpi, vdpi));
    }

    static void place(DesktopWindow& d) {
        SDL_SetWindowPosition(d.window.get(), d.rect.left * d.scale, d.rect.top * d.scale);
        SDL_SetWindowSize(d.window.get(), std::max(1, d.rect.Width()) * d.scale,
                          std::max(1, d.rect.Height()) * d.scale);
    }

    // A window that moved onto a display of another density takes its
    // factor; the window system hears of the new unscaled position and
    // shows the image again.
    void follow_display(HWND hwnd, std::vector<InputEvent>& out) {
        DesktopWindow* d = desktop(hwnd);
        if (d == nullptr) {
            return;
        }
        const int now = scale_of_display(SDL_GetWindowDisplayIndex(d->window.get()));
        if (now == d->scale) {
            return;
        }
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(d->window.get(), &x, &y);
        d->scale = now;
        d->rect.OffsetRect(unscale(x, now) - d->rect.left, unscale(y, now) - d->rect.top);
        place(*d);
        InputEvent moved;
        moved.kind = InputEvent::Kind::Moved;
        moved.window = hwnd;
        moved.point = POINT{d->rect.left, d->rect.top};
        out.push_back(moved);
        InputEvent exposed;
        exposed.kind = InputEvent::Kind::Exposed;
        exposed.window = hwnd;
        out.push_back(exposed);
    }

    POINT unscaled(HWND hwnd, int x, int y) const {
        const int scale = scale_of(hwnd);
        return POINT{unscale(x, scale), unscale(y, scale)};
    }

    HWND hwnd_of(Uint32 id) const {
        auto it = m_byId.find(id);
        return it == m_byId.end() ? nullptr : it->second;
    }

    void translate(const SDL_Event& e, std::vector<InputEvent>& out) {
        InputEvent ev;
        switch (e.type) {
        case SDL_MOUSEMOTION:
            ev.kind = InputEvent::Kind::MouseMove;
            ev.window = hwnd_of(e.motion.windowID);
            ev.point = unscaled(ev.window, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown
                                                    : InputEvent::Kind::MouseUp;
            ev.window = hwnd_of(e.button.windowID);
            ev.point = unscaled(ev.window, e.button.x, e.button.y);
            ev.button = e.button.button == SDL_BUTTON_RIGHT    ? 1
                        : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                               : 0;
            break;
        case SDL_MOUSEWHEEL:
            ev.kind = InputEvent::Kind::Wheel;
            ev.window = hwnd_of(e.wheel.windowID);
            ev.point = unscaled(ev.window, e.wheel.mouseX, e.wheel.mouseY);
            ev.wheelDelta = wheel_delta(e.wheel);
            if (ev.wheelDelta == 0) {
                return; // a sideways turn
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            ev.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            ev.window = hwnd_of(e.key.windowID);
            ev.vk = virtual_key(e.key.keysym.sym);
            if (HWND next =
                    m_focus.key(static_cast<UINT>(e.key.keysym.scancode), e.type == SDL_KEYDOWN)) {
                after_keys_released(next);
            }
            if (ev.vk == 0) {
                return;
            }
            break;
        case SDL_TEXTINPUT:
            ev.kind = InputEvent::Kind::Text;
            ev.window = hwnd_of(e.text.windowID);
            ev.text = e.text.text;
            break;
        case SDL_WINDOWEVENT:
            ev.window = hwnd_of(e.window.windowID);
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MOVED:
                ev.kind = InputEvent::Kind::Moved;
                ev.point = unscaled(ev.window, e.window.data1, e.window.data2);
                if (DesktopWindow* d = desktop(ev.window)) {
                    d->rect.OffsetRect(ev.point.x - d->rect.left, ev.point.y - d->rect.top);
                }
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                // Sized by the desktop (a drag of the border), or the echo of
                // a size the window system set, which changes nothing.
                DesktopWindow* d = desktop(ev.window);
                const POINT size = unscaled(ev.window, e.window.data1, e.window.data2);
                if (d == nullptr || (size.x == d->rect.Width() && size.y == d->rect.Height())) {
                    return;
                }
                d->rect.right = d->rect.left + size.x;
                d->rect.bottom = d->rect.top + size.y;
                ev.kind = InputEvent::Kind::Resized;
                ev.point = size;
                break;
            }
            case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                follow_display(ev.window, out);
                return;
            case SDL_WINDOWEVENT_MINIMIZED:
                ev.kind = InputEvent::Kind::Minimized;
                break;
            case SDL_WINDOWEVENT_RESTORED:
                ev.kind = InputEvent::Kind::Restored;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                ev.kind = InputEvent::Kind::Activated;
                if (ev.window != nullptr) {
                    m_focus.gained(ev.window, never_activates(ev.window));
                }
                break;
            case SDL_WINDOWEVENT_CLOSE:
                ev.kind = InputEvent::Kind::CloseAsked;
                break;
            case SDL_WINDOWEVENT_LEAVE:
                ev.kind = InputEvent::Kind::Left;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
                ev.kind = InputEvent::Kind::Exposed;
                break;
            default:
                return;
            }
            break;
        default:
            return;
        }
        if (ev.window == nullptr) {
            return;
        }
        // A key carries the modifiers of its own moment: by the time a burst of
        // events is translated, the current state may be past a quick Alt+Space.
        const bool key = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
        const Uint16 mod = key ? e.key.keysym.mod : static_cast<Uint16>(SDL_GetModState());
        ev.modifiers = modifiers_of(mod);
        out.push_back(std::move(ev));
    }

    // SDL's pump also does periodic work of its own; it runs at least this
    // often while the program is awake.
    static constexpr std::uint64_t kLongestWithoutPumpMs = 1000;
    // How long a connection found quiet is taken to stay so.
    static constexpr std::chrono::microseconds kQuietFor{1000};

    std::optional<int> m_forcedScale;
    Uint32 m_wakeEvent; // SDL_RegisterEvents' type, or -1 when none was left
    WakeSignal m_wakeSignal;
    std::uint64_t m_lastPumpMs = 0;
    std::chrono::steady_clock::time_point m_quietAt; // when the connection was last quiet
    // SDL's connection's next request number when it was last flushed.
    unsigned long m_flushedBefore = 0;
    std::map<HWND, DesktopWindow> m_windows;
    std::map<Uint32, HWND> m_byId;
    DesktopFocus m_focus;
    std::set<HWND> m_showLater;    // shown by the window system, waiting for keys held
    Display* m_xdisplay = nullptr; // SDL's X connection, when the desktop is X11
    std::unique_ptr<X11ShmPresenter> m_shm;
    bool m_shmTried = false;
    bool m_presenterSpoke = false; // its connection had something to read
};

bool is_set(const char* value) {
    return value != nullptr && *value != '\0';
}

std::string describe_failure() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string what;
    what += is_set(display) ? std::string("X display ") + display + " unreachable"
                            : std::string("no X display (DISPLAY is unset)");
    what += is_set(wayland) ? std::string(" and Wayland display ") + wayland + " unreachable"
                            : std::string(" and no Wayland display");
    return what;
}

// Starts SDL's video on the desktop the environment names. Left to itself, SDL
// goes on from a display it cannot reach to its off-screen driver, and the
// program would run with a window nobody can see; a driver the user names in
// SDL_VIDEODRIVER is SDL's to choose as usual.
bool init_desktop_video(std::string& error) {
    // Before SDL opens an X connection, so that its own handler hands on to it.
    install_x11_error_guard();
    if (is_set(std::getenv("SDL_VIDEODRIVER"))) {
        if (SDL_Init(SDL_INIT_VIDEO) == 0) {
            return true;
        }
        error = std::string("SDL_VIDEODRIVER=") + std::getenv("SDL_VIDEODRIVER") +
                " did not start (SDL: " + SDL_GetError() + ")";
        return false;
    }
    std::string reasons;
    const std::pair<const char*, const char*> desktops[] = {{"x11", "DISPLAY"},
                                                            {"wayland", "WAYLAND_DISPLAY"}};
    for (const auto& [driver, variable] : desktops) {
        if (!is_set(std::getenv(variable))) {
            continue;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_Init(SDL_INIT_VIDEO) == 0) {
            return true;
        }
        reasons += std::string(reasons.empty() ? "" : "; ") + driver + ": " + SDL_GetError();
    }
    error = describe_failure() + (reasons.empty() ? "" : " (SDL: " + reasons + ")");
    return false;
}

// A desktop matches a window to the program's menu entry and icon by the
// window's class (X11) or app id (Wayland): the name of the entry's .desktop
// file, which is the program's own name. SDL 2.26 reads both from the
// environment when it starts; a name the user has chosen is kept.
void name_windows_after_program() {
    const char* name = program_invocation_short_name;
    if (!is_set(name)) {
        return;
    }
    setenv("SDL_VIDEO_X11_WMCLASS", name, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", name, 0);
}

} // namespace

std::shared_ptr<win::Backend> create_sdl_backend(std::string& error) {
    const bool noDesktop = !is_set(std::getenv("DISPLAY")) &&
                           !is_set(std::getenv("WAYLAND_DISPLAY")) &&
                           !is_set(std::getenv("SDL_VIDEODRIVER"));
    if (noDesktop) {
        // Without a desktop SDL would go on to try the console's graphics
        // devices; a desktop program has no business there.
        error = describe_failure();
        return nullptr;
    }
    // Windows show text from their first frame: fontconfig starts meanwhile.
    gfx::start_font_matching_early();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Windows show the platform's own pixels: the desktop's plain framebuffer
    // (shared memory on X11) presents them, with no GL renderer, its threads
    // and its tens of megabytes behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    name_windows_after_program();
    if (!init_desktop_video(error)) {
        return nullptr;
    }
    SDL_StartTextInput();
    const ScaleOverride forced = parse_scale_override(std::getenv(kScaleVariable));
    if (!forced.complaint.empty()) {
        std::fprintf(stderr, "%s\n", forced.complaint.c_str());
    }
    return std::make_shared<SdlBackend>(forced.factor);
}

} // namespace quendrel::backend
