// Top-level windows as borderless SDL windows showing exactly the composed
// image. The platform draws frames and captions itself; dragging the caption
// is left to the desktop through SDL's hit test, and the loop sleeps in
// SDL_WaitEventTimeout until input arrives or a timer is due.

#include "platform/backend/sdl_backend.h"

#include "platform/backend/sdl_keys.h"
#include "platform/gfx/bitmap.h"
#include "platform/win/win_user.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace quendrel::backend {

namespace {

using win::InputEvent;

class SdlBackend final : public win::Backend {
public:
    SdlBackend() = default;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    ~SdlBackend() override {
        for (auto& [hwnd, window] : m_windows) {
            SDL_DestroyWindow(window);
        }
        m_windows.clear();
        // SDL stays initialised: shutting it down unloads the display
        // libraries, and a later backend would only load them again.
    }

    const char* name() const override { return "sdl"; }

    bool create_window(HWND hwnd, const CRect& r, const std::string& title) override {
        SDL_Window* window =
            SDL_CreateWindow(title.c_str(), r.left, r.top, std::max(1, r.Width()),
                             std::max(1, r.Height()), SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
        if (window == nullptr) {
            return false;
        }
        SDL_SetWindowHitTest(window, &SdlBackend::hit_test, nullptr);
        SDL_SetWindowData(window, "hwnd", hwnd);
        m_windows[hwnd] = window;
        m_byId[SDL_GetWindowID(window)] = hwnd;
        return true;
    }

    void destroy_window(HWND hwnd) override {
        auto it = m_windows.find(hwnd);
        if (it == m_windows.end()) {
            return;
        }
        m_byId.erase(SDL_GetWindowID(it->second));
        SDL_DestroyWindow(it->second);
        m_windows.erase(it);
    }

    void set_window_rect(HWND hwnd, const CRect& r) override {
        if (SDL_Window* w = window(hwnd)) {
            SDL_SetWindowPosition(w, r.left, r.top);
            SDL_SetWindowSize(w, std::max(1, r.Width()), std::max(1, r.Height()));
        }
    }

    void show_window(HWND hwnd, bool visible) override {
        if (SDL_Window* w = window(hwnd)) {
            if (visible) {
                SDL_ShowWindow(w);
            } else {
                SDL_HideWindow(w);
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
        }
    }

    void set_title(HWND hwnd, const std::string& title) override {
        if (SDL_Window* w = window(hwnd)) {
            SDL_SetWindowTitle(w, title.c_str());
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
        SDL_LockSurface(icon);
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

    void present(HWND hwnd, const gfx::Bitmap& image) override {
        SDL_Window* w = window(hwnd);
        if (w == nullptr || image.empty()) {
            return;
        }
        SDL_Surface* target = SDL_GetWindowSurface(w);
        if (target == nullptr) {
            return;
        }
        // The composed image is XRGB8888 already; the blit converts only if
        // the window surface differs.
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<gfx::Pixel*>(image.pixels().data()), image.width(), image.height(), 32,
            image.width() * 4, SDL_PIXELFORMAT_XRGB8888);
        if (source == nullptr) {
            return;
        }
        SDL_BlitSurface(source, nullptr, target, nullptr);
        SDL_FreeSurface(source);
        SDL_UpdateWindowSurface(w);
    }

    bool wait_events(int timeoutMs, std::vector<InputEvent>& out) override {
        SDL_Event e;
        if (timeoutMs != 0) {
            const int got = timeoutMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeoutMs);
            if (got != 0) {
                translate(e, out);
            }
        }
        while (SDL_PollEvent(&e) != 0) {
            translate(e, out);
        }
        return true;
    }

    CSize screen_size() const override {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(0, &bounds) != 0) {
            return {1024, 768};
        }
        return {bounds.w, bounds.h};
    }

    std::uint64_t now_ms() const override { return SDL_GetTicks64(); }

private:
    static SDL_HitTestResult hit_test(SDL_Window* window, const SDL_Point* area, void*) {
        auto hwnd = static_cast<HWND>(SDL_GetWindowData(window, "hwnd"));
        if (hwnd == nullptr || !IsWindowEnabled(hwnd)) {
            return SDL_HITTEST_NORMAL;
        }
        return win::frame_hit_test(hwnd, POINT{area->x, area->y}) == HTCAPTION
                   ? SDL_HITTEST_DRAGGABLE
                   : SDL_HITTEST_NORMAL;
    }

    SDL_Window* window(HWND hwnd) const {
        auto it = m_windows.find(hwnd);
        return it == m_windows.end() ? nullptr : it->second;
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
            ev.point = POINT{e.motion.x, e.motion.y};
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown
                                                    : InputEvent::Kind::MouseUp;
            ev.window = hwnd_of(e.button.windowID);
            ev.point = POINT{e.button.x, e.button.y};
            ev.button = e.button.button == SDL_BUTTON_RIGHT    ? 1
                        : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                               : 0;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            ev.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            ev.window = hwnd_of(e.key.windowID);
            ev.vk = virtual_key(e.key.keysym.sym);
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
                ev.point = POINT{e.window.data1, e.window.data2};
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                ev.kind = InputEvent::Kind::Minimized;
                break;
            case SDL_WINDOWEVENT_RESTORED:
                ev.kind = InputEvent::Kind::Restored;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                ev.kind = InputEvent::Kind::Activated;
                break;
            case SDL_WINDOWEVENT_CLOSE:
                ev.kind = InputEvent::Kind::CloseAsked;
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
        ev.modifiers = modifiers_of(static_cast<Uint16>(SDL_GetModState()));
        out.push_back(std::move(ev));
    }

    std::map<HWND, SDL_Window*> m_windows;
    std::map<Uint32, HWND> m_byId;
};

std::string describe_failure() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string what;
    what += display != nullptr && *display != '\0'
                ? std::string("X display ") + display + " unreachable"
                : std::string("no X display (DISPLAY is unset)");
    what += wayland != nullptr && *wayland != '\0'
                ? std::string(" and Wayland display ") + wayland + " unreachable"
                : std::string(" and no Wayland display");
    return what;
}

} // namespace

std::shared_ptr<win::Backend> create_sdl_backend(std::string& error) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool noDesktop = (display == nullptr || *display == '\0') &&
                           (wayland == nullptr || *wayland == '\0') &&
                           (driver == nullptr || *driver == '\0');
    if (noDesktop) {
        // Without a desktop SDL would go on to try the console's graphics
        // devices; a desktop program has no business there.
        error = describe_failure();
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = describe_failure() + " (SDL: " + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_StartTextInput();
    return std::make_shared<SdlBackend>();
}

} // namespace quendrel::backend
