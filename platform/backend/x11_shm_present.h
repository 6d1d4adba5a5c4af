#pragma once
// Shows windows' images on an X server through its shared-memory images, on a
// connection of the presenter's own, without waiting for the server: SDL's
// surface update asks the server for a reply on every frame, and the program
// sleeps until it comes.
//
// Each window's picture is kept on the server in a pixmap of the window's
// size, the window's back buffer. A present makes the damage record's moves
// there with XCopyArea, puts only the written rectangles into it from the
// window's shared image, and copies what changed to the window: a step of a
// chart sends the few columns it drew, and the server scrolls the rest. The
// pixmap is never obscured, so no copy ever reports pixels it could not
// read (its GC asks for no graphics exposures); when the desktop loses the
// window's pixels, SDL hears the Expose and the whole image is presented
// again. The server's note that it has read the shared image arrives on this
// connection, which the event loop does not wait on, so it wakes nobody: it
// is read at the next frame, by when it has long come. A shared image is
// written again only once the server has read it. SDL keeps everything else:
// events, windows, Wayland, displays without the extension.

#include "platform/core/damage_record.h"
#include "platform/core/geometry.h"
#include "platform/gfx/bitmap.h"

#include <X11/Xlib.h>

#include <memory>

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
    // Forgets a window's shared image and back buffer; call before the
    // window is destroyed.
    void forget(Window xwindow);
    // Waits until the server has carried out everything asked so far.
    void sync();

private:
    struct Impl;
    explicit X11ShmPresenter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace quendrel::backend
