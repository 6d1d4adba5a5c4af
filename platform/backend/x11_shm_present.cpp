#include "platform/backend/x11_shm_present.h"

#include "platform/backend/x11_error_guard.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>
#include <map>

namespace quendrel::backend {

namespace {

// One window's shared image, as large as the window's image, kept while the
// size stays.
struct SharedImage {
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    GC gc = nullptr;
    bool busy = false; // the server has not yet said it read the last put
    bool usable = true;
    // Copies were made since the last put whose report may not have been
    // read: the next present reads what the connection holds first.
    bool copiesUnread = false;
    // A copy within the window could not read all it moved (part of it was
    // covered or off the screen): the window is shown whole again.
    bool showWhole = false;
    bool toldWhole = false; // take_events has named it since
};

} // namespace

struct X11ShmPresenter::Impl {
    Display* display = nullptr;
    int completionEvent = 0;
    std::map<Window, SharedImage> windows;

    ~Impl() {
        for (auto& [xwindow, shared] : windows) {
            release(shared);
        }
        quiet_x11_errors_of(nullptr);
        XCloseDisplay(display);
    }

    // What the server says on this connection: that it read a shared image,
    // or that a copy within a window found part of its source covered
    // (GraphicsExpose; NoExpose says it found all of it).
    void take(const XEvent& e) {
        if (e.type == completionEvent) {
            const auto& done = reinterpret_cast<const XShmCompletionEvent&>(e);
            for (auto& [xwindow, other] : windows) {
                if (other.segment.shmseg == done.shmseg) {
                    other.busy = false;
                }
            }
        } else if (e.type == GraphicsExpose) {
            if (auto it = windows.find(e.xgraphicsexpose.drawable); it != windows.end()) {
                it->second.showWhole = true;
            }
        }
    }

    // Takes events until this image's completion has come; a frame later it
    // is there already, so this reads without sleeping: one read of what the
    // connection holds, where Xlib's blocking read would first poll it. The
    // reports of the copies made before that put come before it.
    void wait_until_read(SharedImage& shared) {
        while (shared.busy) {
            if (XEventsQueued(display, QueuedAlready) == 0) {
                XEventsQueued(display, QueuedAfterReading);
            }
            XEvent e;
            XNextEvent(display, &e);
            take(e);
        }
        shared.copiesUnread = false;
    }

    void take_queued(int mode) {
        while (XEventsQueued(display, mode) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            take(e);
        }
    }

    void release(SharedImage& shared) {
        wait_until_read(shared);
        if (shared.image != nullptr) {
            XShmDetach(display, &shared.segment);
            XSync(display, False);
            shmdt(shared.segment.shmaddr);
            shared.image->data = nullptr;
            XDestroyImage(shared.image);
            shared.image = nullptr;
        }
        if (shared.gc != nullptr) {
            XFreeGC(display, shared.gc);
            shared.gc = nullptr;
        }
    }

    bool make_image(Window xwindow, SharedImage& shared, int width, int height) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, xwindow, &a) == 0) {
            return false;
        }
        const Visual* v = a.visual;
        if (a.depth != 24 || v->red_mask != 0xFF0000 || v->green_mask != 0xFF00 ||
            v->blue_mask != 0xFF) {
            return false;
        }
        XImage* image =
            XShmCreateImage(display, a.visual, 24, ZPixmap, nullptr, &shared.segment,
                            static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (image == nullptr) {
            return false;
        }
        if (image->bits_per_pixel != 32 || image->byte_order != LSBFirst) {
            XDestroyImage(image);
            return false;
        }
        const auto bytes = static_cast<std::size_t>(image->bytes_per_line) * height;
        shared.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (shared.segment.shmid < 0) {
            XDestroyImage(image);
            return false;
        }
        shared.segment.shmaddr = static_cast<char*>(shmat(shared.segment.shmid, nullptr, 0));
        if (shared.segment.shmaddr == reinterpret_cast<char*>(-1)) {
            shmctl(shared.segment.shmid, IPC_RMID, nullptr);
            XDestroyImage(image);
            return false;
        }
        shared.segment.readOnly = True;
        image->data = shared.segment.shmaddr;
        XShmAttach(display, &shared.segment);
        XSync(display, False);
        // Marked for removal once both sides hold it: it goes when both
        // detach, even if the program ends abruptly.
        shmctl(shared.segment.shmid, IPC_RMID, nullptr);
        shared.image = image;
        // Copies report what they could not read (the default, said here
        // because the presenter relies on it).
        XGCValues values{};
        values.graphics_exposures = True;
        shared.gc = XCreateGC(display, xwindow, GCGraphicsExposures, &values);
        return true;
    }

    // The rows of `area` from the image into the shared one, and a request
    // to put them into the window.
    void put(Window xwindow, SharedImage& shared, const gfx::Bitmap& image, const CRect& area,
             bool last) {
        const auto rowBytes = static_cast<std::size_t>(area.Width()) * sizeof(gfx::Pixel);
        const auto stride = static_cast<std::size_t>(shared.image->bytes_per_line);
        const gfx::Pixel* pixels = image.pixels().data();
        const auto width = static_cast<std::size_t>(image.width());
        for (int y = area.top; y < area.bottom; ++y) {
            std::memcpy(shared.image->data + static_cast<std::size_t>(y) * stride +
                            static_cast<std::size_t>(area.left) * sizeof(gfx::Pixel),
                        pixels + static_cast<std::size_t>(y) * width + area.left, rowBytes);
        }
        XShmPutImage(display, xwindow, shared.gc, shared.image, area.left, area.top, area.left,
                     area.top, static_cast<unsigned>(area.Width()),
                     static_cast<unsigned>(area.Height()), last ? True : False);
    }
};

X11ShmPresenter::X11ShmPresenter(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

X11ShmPresenter::~X11ShmPresenter() = default;

std::unique_ptr<X11ShmPresenter> X11ShmPresenter::create() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return nullptr;
    }
    if (XShmQueryExtension(display) == False) {
        XCloseDisplay(display);
        return nullptr;
    }
    // A put to a window SDL has just destroyed on its own connection is no
    // fault of the program's.
    quiet_x11_errors_of(display);
    auto impl = std::make_unique<Impl>();
    impl->display = display;
    impl->completionEvent = XShmGetEventBase(display) + ShmCompletion;
    return std::unique_ptr<X11ShmPresenter>(new X11ShmPresenter(std::move(impl)));
}

bool X11ShmPresenter::present(Window xwindow, const gfx::Bitmap& image,
                              const core::DamageRecord& damage) {
    Impl& impl = *m_impl;
    SharedImage& shared = impl.windows[xwindow];
    if (!shared.usable) {
        return false;
    }
    if (shared.image != nullptr &&
        (shared.image->width != image.width() || shared.image->height != image.height())) {
        impl.release(shared);
    }
    const CRect whole(0, 0, image.width(), image.height());
    // A new shared image: the window is shown whole once, whatever showed
    // it before.
    const bool fresh = shared.image == nullptr;
    if (fresh && !impl.make_image(xwindow, shared, image.width(), image.height())) {
        impl.release(shared);
        shared.usable = false;
        return false;
    }
    // The reports of the last frame's copies are read before this frame's
    // copies move what they left.
    if (shared.busy) {
        impl.wait_until_read(shared);
    } else if (shared.copiesUnread) {
        impl.take_queued(QueuedAfterReading);
        shared.copiesUnread = false;
    }
    const bool showWhole = fresh || shared.showWhole;
    shared.showWhole = false;
    shared.toldWhole = false;
    const core::DamageRecord wholeImage =
        showWhole ? core::DamageRecord::written(whole) : core::DamageRecord();
    const core::DamageRecord& record = showWhole ? wholeImage : damage;

    // In the server's order: the moves within the window, then the puts of
    // what was written.
    for (const core::DamageRecord::Move& move : record.moves()) {
        const CRect to = move.to();
        XCopyArea(impl.display, xwindow, xwindow, shared.gc, move.from.left, move.from.top,
                  static_cast<unsigned>(move.from.Width()),
                  static_cast<unsigned>(move.from.Height()), to.left, to.top);
        shared.copiesUnread = true;
    }
    // Only the last put asks for the server's note: it comes after the
    // others'. A put of nothing would be refused, and its note never come.
    thread_local std::vector<CRect> writes;
    writes.clear();
    for (const CRect& write : record.writes()) {
        if (const CRect inside = core::intersected(write, whole); !inside.IsRectEmpty()) {
            writes.push_back(inside);
        }
    }
    for (std::size_t i = 0; i < writes.size(); ++i) {
        impl.put(xwindow, shared, image, writes[i], i + 1 == writes.size());
        shared.busy = true;
    }
    // Sent now, not when SDL next flushes; no reply is awaited.
    XFlush(impl.display);
    return true;
}

int X11ShmPresenter::connection_number() const {
    return ConnectionNumber(m_impl->display);
}

void X11ShmPresenter::take_events(std::vector<Window>& showWhole) {
    Impl& impl = *m_impl;
    impl.take_queued(QueuedAfterReading);
    for (auto& [xwindow, shared] : impl.windows) {
        if (shared.showWhole && !shared.toldWhole) {
            shared.toldWhole = true;
            showWhole.push_back(xwindow);
        }
    }
}

void X11ShmPresenter::forget(Window xwindow) {
    auto it = m_impl->windows.find(xwindow);
    if (it != m_impl->windows.end()) {
        m_impl->release(it->second);
        m_impl->windows.erase(it);
    }
}

void X11ShmPresenter::sync() {
    XSync(m_impl->display, False);
}

} // namespace quendrel::backend
