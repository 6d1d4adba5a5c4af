#pragma once
// Shows windows' images on an X server through its shared-memory images, on a
// connection of the presenter's own, without waiting for the server: SDL's
// surface update asks the server for a reply on every frame, and the program
// sleeps until it comes.
//
// A present makes the damage record's moves within the window with
// XCopyArea, so the server scrolls what it already shows, and puts only the
// written rectangles from the window's shared image: a step of a chart sends
// the few columns it drew. A copy whose source is partly covered or off the
// screen cannot move those pixels and says so (GraphicsExpose) on this
// connection; the window is then shown whole at the next present, or at once
// when the loop is idle (take_events). The server's reports arrive on this
// connection, which the event loop reads only when they come, so they wake
// it only when something must be shown again. A shared image is written
// again only once the server has said it read it. SDL keeps everything else:
// events, windows, Wayland, displays without the extension.

#include "platform/core/damage_record.h"
#include "platform/core/geometry.h"
#include "platform/gfx/bitmap.h"

#include <X11/Xlib.h>

#include <memory>
#include <vector>

namespace quendrel::backend {

class X11ShmPresenter {
public:
    // Null when there is no X display or it has no shared-memory images.
    static std::unique_ptr<X11ShmPresenter> create();
    ~X11ShmPresenter();
    X11ShmPresenter(const X11ShmPresenter&) = delete;
    X11ShmPresenter& operator=(const X11ShmPresenter&) = delete;

    // Brings the X window up to date with `image` as `damage` says it
    // changed. False when the window cannot be shown this way (its visual is
    // not 32-bit XRGB, or the segment cannot be made): the caller shows it
    // another way.
    bool present(Window xwindow, const gfx::Bitmap& image, const core::DamageRecord& damage);
    // Forgets a window's shared image; call before the window is destroyed.
    void forget(Window xwindow);
    // The connection, for the loop to wait on beside the desktop's.
    int connection_number() const;
    // Reads what the server has said; appends the windows that must be shown
    // whole again, each once until it is presented.
    void take_events(std::vector<Window>& showWhole);
    // Waits until the server has carried out everything asked so far.
    void sync();

private:
    struct Impl;
    explicit X11ShmPresenter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace quendrel::backend
