#pragma once
// CEmbeddedSurface: our windows inside a program whose main loop and windows
// belong to another toolkit (Qt, GTK, SDL, Dear ImGui). The host
//
//   1. makes the platform on its UI thread on the embedded backend, which then
//      owns it (only PostMessage, PostThreadMessage and AfxWakeLoop may be
//      called from other threads, a CSampleFeed's pushes among them):
//          CPlatform platform(argc, argv, AfxCreateEmbeddedBackend());
//   2. makes a surface of the size it will show, and our windows in it:
//          CEmbeddedSurface surface;
//          surface.Create(640, 300);
//          chart.Create(WS_CHILD | WS_VISIBLE, surface.GetPaneRect(), &surface,
//                       AFX_IDW_PANE_FIRST);
//      A child with the id AFX_IDW_PANE_FIRST fills the surface and follows
//      its size, as a frame window's view does.
//   3. drives the platform from its own loop without polling: it waits on
//      AfxGetWakeDescriptor() (readable whenever there is work: a message
//      posted from any thread, a feed's wake, input handed in, a timer due)
//      and then calls AfxPumpReady(), which runs everything ready and never
//      waits. A loop that waits with a timeout instead takes it from
//      AfxGetNextTimerDelay(). Call AfxPumpReady() once after making windows
//      or calling them from outside a pump (a timer they start is then seen).
//   4. shows the surface's pixels when a frame is ready (IsFrameReady, or the
//      callback of SetFrameCallback): GetFrame gives the image in place, rows
//      of 0x00RRGGBB (QImage::Format_RGB32, CAIRO_FORMAT_RGB24,
//      SDL_PIXELFORMAT_XRGB8888), and TakeDamage how it changed since the
//      host last asked: blocks the image moved within itself, then the
//      rectangles written. A host that keeps a copy of the last frame (a
//      texture, a backing store) makes the moves in its copy and uploads
//      only the written rectangles; one that does not uploads GetBounds().
//   5. hands its input in (Send...) in the surface's own pixels, and its size
//      (Resize). Scaling for a HiDPI screen is the host's: it draws the image
//      scaled and divides its pointer coordinates.
//
// Destroying the platform destroys the surface's window (the object then
// finds it gone); a host may make another platform later (a view closed and
// opened again). Every member function is for the platform's thread.

#include "platform/afx/window/afx_msgmap.h"
#include "platform/afx/window/afx_wnd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quendrel::win {
class Backend;
}

// The id of the child that fills a surface (the framework's value for a frame
// window's first pane).
inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

// Modifiers held, for SendKey and the mouse calls (the values of the
// original platform's hot-key modifiers).
inline constexpr UINT MOD_ALT = 0x0001;
inline constexpr UINT MOD_CONTROL = 0x0002;
inline constexpr UINT MOD_SHIFT = 0x0004;

// The embedded backend, for CPlatform's constructor.
std::shared_ptr<quendrel::win::Backend> AfxCreateEmbeddedBackend();

// The platform's work, for the host's loop. Each returns -1 when the platform
// in force does not run on the embedded backend.
// A descriptor that polls readable while there is work; the platform's own.
int AfxGetWakeDescriptor();
// Runs everything ready without waiting and clears the descriptor; the
// number of messages run.
int AfxPumpReady();
// Milliseconds until the next timer is due, 0 when one is due now, -1 when
// there is none.
int AfxGetNextTimerDelay();

// One frame in place: valid until the next AfxPumpReady or Resize.
struct CEmbeddedFrame {
    const std::uint32_t* pPixels = nullptr; // the top row's first pixel, 0x00RRGGBB
    int nWidth = 0;
    int nHeight = 0;
    int nStride = 0; // bytes from one row to the next
};

// How a surface's image changed since the host last took its damage. To bring
// a copy of the previous frame up to date: make each move in order, each as
// a copy that reads its whole source before it writes (an overlapping blit),
// then copy every written rectangle from the new frame. After a change of
// size the whole image is one written rectangle.
struct CEmbeddedDamage {
    struct CMove {
        CRect rectFrom;  // the block that moved
        CPoint ptOffset; // by how much
        CRect GetTo() const {
            CRect to = rectFrom;
            to.OffsetRect(ptOffset);
            return to;
        }
    };
    std::vector<CMove> moves;
    std::vector<CRect> writes;

    BOOL IsEmpty() const { return moves.empty() && writes.empty() ? TRUE : FALSE; }
    // Every pixel that may have changed: where the moves went and the writes.
    CRect GetBounds() const;
};

class CEmbeddedSurface : public CWnd {
public:
    CEmbeddedSurface() = default;
    ~CEmbeddedSurface() override;

    // Makes the surface: a top-level window without a frame, `cx` by `cy`
    // pixels, shown. FALSE when the platform is not on the embedded backend,
    // the size is not positive, or the window cannot be made.
    virtual BOOL Create(int cx, int cy);
    // The surface's client area (where a filling child goes).
    CRect GetPaneRect() const;

    // --- Frames -----------------------------------------------------------------
    // The surface's image, settled into plain rows. FALSE before Create.
    BOOL GetFrame(CEmbeddedFrame& frame) const;
    // How the image changed since the last call (the whole image the first
    // time), and clears IsFrameReady; empty when nothing changed.
    void TakeDamage(CEmbeddedDamage& damage);
    // The same as one rectangle, for a host without a copy of its own.
    CRect TakeDamage();
    BOOL IsFrameReady() const;
    // Called inside AfxPumpReady whenever a new frame is ready: schedule a
    // repaint there (QWidget::update, gtk_widget_queue_draw), do not draw.
    // An empty function removes it.
    void SetFrameCallback(std::function<void()> callback);
    // Writes the surface's image as a PNG file; FALSE when there is none or
    // the file cannot be written.
    BOOL SaveImage(LPCSTR lpszPngPath) const;

    // --- Input and size in (the surface's pixels) ----------------------------------
    // Each is queued and makes the wake descriptor readable; the next
    // AfxPumpReady delivers it. `nModifiers` are MOD_* held.
    void SendMouseMove(int x, int y, UINT nModifiers = 0);
    // `nButton` is MK_LBUTTON, MK_RBUTTON or MK_MBUTTON.
    void SendMouseButton(int x, int y, UINT nButton, BOOL bDown, UINT nModifiers = 0);
    // `nDelta` in the original platform's units: 120 a notch, positive away
    // from the user. Goes to the window under the point.
    void SendMouseWheel(int x, int y, int nDelta, UINT nModifiers = 0);
    // The pointer left the surface: a window of it that asked with
    // TrackMouseEvent(TME_LEAVE) hears WM_MOUSELEAVE, as on a desktop.
    void SendMouseLeave();
    // A key by its virtual-key code (VK_SPACE, 'A', VK_F1 ...), down or up.
    void SendKey(UINT nVirtKey, BOOL bDown, UINT nModifiers = 0);
    // Text typed, UTF-8 (bad bytes arrive as U+FFFD).
    void SendText(LPCSTR lpszUtf8);
    // The host's widget gained or lost the keyboard.
    void SendFocus(BOOL bFocus);
    // A new size in pixels: the surface and its filling child follow at once.
    void Resize(int cx, int cy);

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
};
