#pragma once
// The window system's own face, for the other platform rooms (dialogs,
// framework, backends, tests): class registration, the message loop
// primitive, hooks into input dispatch and the window menu, the composed
// backing images, and the backend that shows them.

#include "platform/core/geometry.h"
#include "platform/core/verify.h"
#include "platform/core/win_types.h"
#include "platform/win/win_user.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quendrel::gfx {
class Bitmap;
}

namespace quendrel::win {

class Backend;

// --- Backend ---------------------------------------------------------------

// Installs the backend that shows top-level windows and supplies input and the
// clock. Install before creating windows; without one, a built-in offscreen
// backend with a frozen clock is used. Replacing a backend while windows exist
// is not supported.
void set_backend(std::shared_ptr<Backend> backend);
Backend& backend();

// Destroys every window still alive (the platform's owner calls it first at
// teardown).
void destroy_all_windows();

// --- Classes ---------------------------------------------------------------

// Registers a window class with its class procedure. `brush` is the
// background WM_ERASEBKGND fills with (null: erasing does nothing); it may be
// a system colour index + 1, as on the original platform. False if the name
// is taken. Its windows get `windowExtra` bytes of their own (cbWndExtra).
bool register_class(const std::string& name, UINT style, HBRUSH brush, WNDPROC proc,
                    int windowExtra = 0);
bool is_class_registered(const std::string& name);

// --- Creation and procedures ------------------------------------------------

// Called once with the next window created, right after its handle exists and
// before it receives any message (WM_NCCREATE), so a framework object can be
// attached to it and its procedure replaced. Cleared when it has run. (One of
// the upward hooks: platform/core/upward_hooks.h.)
void set_next_create_hook(std::function<void(HWND)> hook);

// --- Data of a window ----------------------------------------------------------

// What a higher room keeps for one window (a dialog's state, a control's, the
// window menu, the framework object standing for it). Attached to the window
// and destroyed with it, after its WM_NCDESTROY and once its handle no longer
// names it, so no destroy observer is needed.
struct WindowData {
    virtual ~WindowData() = default;
};
enum class WindowSlot : std::size_t { Dialog, Control, WindowMenu, Wrapper, Count };
// Null when the window or the slot is empty.
WindowData* window_data(HWND hwnd, WindowSlot slot);
// Replaces what the slot held; false for an unknown window.
bool set_window_data(HWND hwnd, WindowSlot slot, std::unique_ptr<WindowData> data);
// Each slot holds one type, named alike by every room that reads it.
template <class T> T* window_data_as(HWND hwnd, WindowSlot slot) {
    WindowData* data = window_data(hwnd, slot);
    QUENDREL_VERIFY(data == nullptr || dynamic_cast<T*>(data) != nullptr,
                    "window_data_as: a window's slot is read as the type it was made as");
    return static_cast<T*>(data);
}

WNDPROC class_proc(HWND hwnd);
// The message currently being handled by the innermost procedure call, or
// null when none is.
const MSG* current_message();

// --- Message loop -----------------------------------------------------------

enum class LoopExit {
    Done,    // the predicate turned false
    Quit,    // WM_QUIT arrived (it stays pending for enclosing loops)
    Stalled, // nothing can ever arrive again (headless backend, nothing to do)
};

// Pumps messages, paints and timers while `keep_going()` is true, sleeping on
// the backend until the next input or timer is due. Nestable: a modal loop is
// a run_loop inside a handler.
LoopExit run_loop(const std::function<bool()>& keepGoing);

// Dispatches everything that is ready now (posted messages, input already
// received, paints, due timers) without waiting, then presents. Returns the
// number of messages dispatched.
int pump_ready();

// Any thread: the loop runs its next turn at once (AfxWakeLoop).
void wake_loop();

// Milliseconds until the next timer is due (0 when one is due now), -1 when
// there is no timer.
int ms_until_next_timer();

// True when WM_QUIT has been requested and not yet taken; take_quit clears it
// and returns its exit code.
bool quit_requested();
int take_quit();

// Filters run on every retrieved message before it is dispatched (in order of
// installation); one returning true consumes it. A dialog manager handles
// Tab/Enter/Escape/Alt+letter here.
using MessageFilter = std::function<bool(MSG&)>;
int add_message_filter(MessageFilter filter);
void remove_message_filter(int id);
bool has_message_filter(int id);

// --- Window menu and moving --------------------------------------------------

// Opens the window menu of a top-level window. Default processing calls it
// for WM_SYSCOMMAND SC_MOUSEMENU (icon click, `byKeyboard` false, `screenPoint`
// the click) and SC_KEYMENU with ' ' (Alt+Space, `byKeyboard` true), and for a
// right click on the caption. Without a hook nothing opens.
// (Upward hooks: platform/core/upward_hooks.h.)
using WindowMenuHook = std::function<void(HWND hwnd, POINT screenPoint, bool byKeyboard)>;
void set_window_menu_hook(WindowMenuHook hook);

// Default processing of SC_MOVE calls it (a keyboard move, say). Mouse moves
// of the caption are done by the desktop (or the headless backend) itself.
using MoveHook = std::function<void(HWND hwnd)>;
void set_move_hook(MoveHook hook);

// --- Composition --------------------------------------------------------------

// The backing image of a top-level window (frame included); null for a child
// or an unknown handle. Children paint into their top-level's image.
std::shared_ptr<gfx::Bitmap> window_image(HWND hwnd);
// Where the window's client area's top-left lies in its top-level's image.
CPoint client_origin_in_image(HWND hwnd);
// The top-level window at a screen point, topmost first; null if none.
HWND top_level_at(POINT screenPoint);
// The top-level windows, bottom of the stack first.
std::vector<HWND> top_level_windows();

// Non-client thickness of a window, per side, from its styles.
struct FrameInsets {
    int left = 0;
    int top = 0; // the caption included
    int right = 0;
    int bottom = 0;
    int caption = 0; // caption bar height (0 without WS_CAPTION)
    int frame = 0;   // border or dialog frame alone, outside the caption and edges
};
FrameInsets frame_insets(DWORD style, DWORD exStyle);
// Hit test of the frame of a top-level window at a point in window
// coordinates (its image's), answered without sending messages: HTCAPTION,
// HTCLOSE, HTSYSMENU, HTBORDER, HTCLIENT or HTNOWHERE; on the sizing border of
// a WS_THICKFRAME window the edge or corner that sizes it (HTLEFT ...
// HTBOTTOMRIGHT).
LRESULT frame_hit_test(HWND hwnd, POINT windowPoint);

// The icons set by WM_SETICON (null when unset).
HICON window_icon(HWND hwnd, bool big);

// --- Input from the backend ---------------------------------------------------

enum : UINT {
    kModShift = 1,
    kModControl = 2,
    kModAlt = 4,
    // Whether the lock keys are toggled on, as the desktop keeps them.
    kModCapsLock = 8,
    kModNumLock = 16,
    kModScrollLock = 32,
};

// What a backend reports. Positions are in the top-level window's own
// coordinates (frame included), or in screen coordinates for Moved.
struct InputEvent {
    enum class Kind {
        MouseMove,
        MouseDown,
        MouseUp,
        Wheel, // the wheel turned by `wheelDelta`, the pointer at `point`
        Left,  // the pointer left the desktop window
        KeyDown,
        KeyUp,
        Text,      // one character typed, UTF-8
        Moved,     // the desktop moved the window to `point` (screen)
        Resized,   // the desktop sized the window (frame included) to `point` (x: width, y: height)
        Minimized, // the desktop iconified it
        Restored,  // and restored it
        Activated, // the desktop gave it the input focus
        CloseAsked, // the desktop asked to close it
        Exposed,    // the desktop lost its pixels: present again
    };
    Kind kind = Kind::MouseMove;
    HWND window = nullptr;
    POINT point;
    int button = 0; // 0 left, 1 right, 2 middle
    UINT vk = 0;
    UINT modifiers = 0; // kMod*: the state at the event's own moment
    int wheelDelta = 0; // Wheel: WHEEL_DELTA per notch, positive away from the user
    std::string text;
};

// Turns one backend event into window messages (posted, as input is). The
// backend's wait_events returns events; the loop calls this for each.
void deliver_input(const InputEvent& event);

} // namespace quendrel::win
