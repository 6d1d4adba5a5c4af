#pragma once
// The window system's internal state: the window table, the classes, the
// queue and the timers. Private to platform/win.
//
// Handlers may destroy any window at any time, so code here never keeps a
// Window reference across a message send: it keeps the handle and looks the
// window up again.

#include "platform/core/geometry.h"
#include "platform/core/platform_state.h"
#include "platform/core/recent_lookups.h"
#include "platform/core/thread_rule.h"
#include "platform/gfx/bitmap.h"
#include "platform/win/backend.h"
#include "platform/win/key_state.h"
#include "platform/win/window_system.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quendrel::win {

struct WindowClass {
    std::string name;
    UINT style = 0;
    HBRUSH brush = nullptr;
    WNDPROC proc = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    int windowExtra = 0;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<const WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    HWND parent = nullptr; // children only
    HWND owner = nullptr;  // top-level windows only
    UINT_PTR id = 0;
    HINSTANCE instance = nullptr;
    // Screen coordinates for a top-level window, the parent's client
    // coordinates for a child.
    CRect rect;
    // A maximised top-level window's rectangle before it was maximised, for
    // its restore.
    CRect restoreRect;
    // Stacking order among siblings: the last is on top.
    std::vector<HWND> children;

    // The part of the client area waiting for WM_PAINT (its bounding box, in
    // client coordinates), whether erasing was asked, and whether the frame
    // needs drawing.
    CRect update;
    bool erase = false;
    bool frameDirty = false;

    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    LONG_PTR userData = 0;
    std::vector<unsigned char> extra; // the class's cbWndExtra bytes

    // Top-level windows: the composed image and whether it changed since it
    // was last presented.
    std::shared_ptr<gfx::Bitmap> image;
    bool imageDirty = false;
    // Surfaces were handed out since the last present: only where they draw
    // (imageDamage) does a desktop need the image again, unless imageDirty
    // says the whole image changed. The image's own damage record says
    // more exactly what changed there, unless it lost track.
    bool imageDamaged = false;
    CRect imageDamage;
    bool backendWindow = false;
    bool closePressed = false;    // the close box is held down
    bool maximizePressed = false; // the maximise box is held down

    bool destroying = false;
    bool created = false; // WM_NCCREATE and WM_CREATE succeeded

    // What the higher rooms keep for this window, destroyed with it.
    std::array<std::unique_ptr<WindowData>, static_cast<std::size_t>(WindowSlot::Count)> data;

    bool is_child() const { return (style & WS_CHILD) != 0; }
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    std::uint64_t due = 0;
    TIMERPROC proc = nullptr;
    std::uint64_t order = 0; // creation order breaks ties between equal due times
};

// Window classes belong to the process, as on the original platform: a class
// registered once stays valid for every later window, whichever platform
// instance shows it.
using ClassTable = std::map<std::string, std::shared_ptr<const WindowClass>>;
ClassTable& class_table();

// The window room's part of the platform. Closing it destroys every window
// still alive, while the rooms above still exist to hear of it.
struct State final : core::RoomState {
    ~State() override;
    void close() override;

    std::map<std::uintptr_t, std::unique_ptr<Window>> windows;
    // The windows found last (handles are numbered one apart): every sample
    // looks the same few windows up many times. A window leaving `windows`
    // is forgotten.
    core::RecentLookups<std::uintptr_t, Window*, 8, 1> found;
    std::vector<HWND> topLevels; // bottom of the stack first
    std::deque<MSG> queue;
    bool quit = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    std::uint64_t timerOrder = 0;
    UINT_PTR nextThreadTimerId = 0x7000;
    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND active = nullptr;
    HWND hover = nullptr;
    // Where the desktop last reported the pointer (screen), while it is over
    // one of the platform's windows; and the window that asked for
    // WM_MOUSELEAVE (TrackMouseEvent).
    std::optional<CPoint> pointer;
    HWND leaveTracked = nullptr;
    // Shared, so that a run of the filters can hold the ones it runs without
    // copying them, while they add or remove filters.
    std::map<int, std::shared_ptr<const MessageFilter>> filters;
    // What the loop took from the mailbox, kept so that its turns allocate
    // nothing.
    std::deque<core::PostedMessage> mail;
    std::vector<const MSG*> current; // messages being handled, innermost last
    KeyState keys;                   // keys and mouse buttons held

    // Drawing objects the window system makes once per platform (they die
    // with the drawing room).
    HFONT captionFont = nullptr;
    std::map<int, HBRUSH> sysColorBrushes;
};

// The state of the platform in force, made on first use. With the checks on,
// a use off the platform's thread stops here.
State& state(const char* where = __builtin_FUNCTION());
// The window a handle names; null for a stale handle, when no platform exists,
// or off the platform's thread (the check that guards the window calls, naming
// the function that looked the handle up).
Window* find(HWND hwnd, const char* where = __builtin_FUNCTION());
Backend& active_backend();
std::uint64_t now();

// Geometry.
FrameInsets insets_of(const Window& w);
CRect client_rect_of(const Window& w); // (0, 0, width, height)
// The top-level window a window belongs to (itself for a top-level one).
HWND root_of(HWND hwnd);
// Screen position of a window's client area's top-left.
CPoint client_origin_on_screen(HWND hwnd);
// Where a window's own top-left (frame included) lies in its root's image.
CPoint window_origin_in_image(HWND hwnd);
// The part of the root's image a window may draw its client area into: its
// client area clipped by its ancestors' client areas; empty when it or an
// ancestor is hidden.
CRect client_clip_in_image(HWND hwnd);
// Both of the above in one walk.
struct ClientInImage {
    CPoint origin;
    CRect clip;
};
ClientInImage client_in_image(HWND hwnd);
bool visible_chain(HWND hwnd);
bool enabled_chain(HWND hwnd);

// Painting.
void invalidate(HWND hwnd, const CRect* clientRect, bool erase);
void invalidate_frame(HWND hwnd);
// After a window's area changed (moved, resized, shown or hidden), repaint
// what it covered and what it covers now.
void invalidate_area_in_parent(HWND hwnd, const CRect& windowRectInParent);
// Sends the next pending paint (WM_NCPAINT directly, or fills `msg` with a
// WM_PAINT to dispatch). True when there was one.
bool next_paint(MSG& msg);
void present_dirty();
// False, leaving the image as it was, when the new size gets none (see
// window_limits.h).
bool resize_image(Window& w);
void draw_frame(HWND hwnd);

// Messages.
LRESULT send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Fills `msg` with the next message, waiting on the backend when `wait`.
enum class Fetch { Message, Quit, Nothing, Stalled };
Fetch fetch(MSG& msg, bool wait);
bool run_filters(MSG& msg);

// Timers.
bool next_timer(MSG& msg);
// Milliseconds until the next timer is due (0 if one is due now), -1 if none.
int ms_to_next_timer();
void kill_timers_of(HWND hwnd);

// Activation and focus.
void activate(HWND hwnd, UINT how);
void forget_window(HWND hwnd); // drops focus/capture/active references before it dies

// The pointer, for WM_MOUSELEAVE: where the desktop reports it now (screen),
// and that it left the desktop window `top`. Each posts the leave a tracking
// window is owed.
void pointer_moved(POINT screen);
void pointer_left(HWND top);
void set_iconic(HWND hwnd, bool iconic);
void maximize(HWND hwnd);
void unmaximize(HWND hwnd);

// Frame drawing needs the caption metrics.
inline constexpr int kCaptionHeight = 18;
inline constexpr int kDialogFrame = 3;
inline constexpr int kThickFrame = 4;

// The caption's buttons, 16 x 14 at its right end: the close box of a window
// with a window menu, and left of it, 2 pixels apart, the maximise box of a
// top-level one that may be maximised. Drawing and hit-testing share them.
inline CRect close_box_of(const CRect& caption) {
    return CRect(caption.right - 2 - 16, caption.top + 2, caption.right - 2, caption.top + 2 + 14);
}
inline CRect maximize_box_of(const CRect& caption) {
    const CRect close = close_box_of(caption);
    return CRect(close.left - 2 - 16, close.top, close.left - 2, close.bottom);
}
inline bool has_maximize_box(const Window& w) {
    // For a child the same bit is WS_TABSTOP.
    return !w.is_child() &&
           (w.style & (WS_SYSMENU | WS_MAXIMIZEBOX)) == (WS_SYSMENU | WS_MAXIMIZEBOX);
}

} // namespace quendrel::win
