#pragma once
// What shows top-level windows and brings input and time: a thin, swappable
// layer. The window system composes every top-level window into one backing
// image (frame included) and hands it to the backend; the backend reports the
// desktop's input back as InputEvents. Implementations live in
// platform/backend (SDL2 for real windows, headless for tests).

#include "platform/core/damage_record.h"
#include "platform/core/geometry.h"
#include "platform/core/win_types.h"
#include "platform/win/window_system.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quendrel::gfx {
class Bitmap;
}

namespace quendrel::win {

class Backend {
public:
    virtual ~Backend() = default;

    virtual const char* name() const = 0;

    // A desktop window for a top-level window, at `screenRect` (frame
    // included), hidden until show_window. False when the desktop refuses.
    virtual bool create_window(HWND hwnd, const CRect& screenRect, const std::string& title) = 0;
    virtual void destroy_window(HWND hwnd) = 0;
    virtual void set_window_rect(HWND hwnd, const CRect& screenRect) = 0;
    virtual void show_window(HWND hwnd, bool visible) = 0;
    virtual void minimize_window(HWND hwnd) = 0;
    virtual void restore_window(HWND hwnd) = 0;
    virtual void raise_window(HWND hwnd) = 0;
    virtual void set_title(HWND hwnd, const std::string& title) = 0;
    // The big icon's pixels with a transparency mask (true = opaque); an
    // empty bitmap removes the icon.
    virtual void set_icon(HWND hwnd, const gfx::Bitmap& pixels,
                          const std::vector<bool>& opaque) = 0;
    // Shows the composed image, whose size is the window's. `damage` (in image
    // coordinates, inside the image, never lost) says how it changed since
    // the last present: the moves, then the rectangles written
    // (platform/core/damage_record.h).
    virtual void present(HWND hwnd, const gfx::Bitmap& image, const core::DamageRecord& damage) = 0;

    // Waits up to `timeoutMs` (negative: without limit) for desktop input and
    // appends what arrived. Returns false only when no event can ever arrive
    // and waiting would last forever (a headless run with nothing scripted).
    virtual bool wait_events(int timeoutMs, std::vector<InputEvent>& out) = 0;

    virtual CSize screen_size() const = 0;
    // Milliseconds on the backend's clock, which drives timers.
    virtual std::uint64_t now_ms() const = 0;
    virtual void beep() {}
    // Any thread: makes a wait_events in progress, or the next one, return at
    // once. A pending wake is not lost: it stays until a wait takes it.
    virtual void wake() {}
};

} // namespace quendrel::win
