// The embedding face: the host's loop, frames and input in terms of the
// embedded backend and the window system.

#include "platform/afx/afx_embedded.h"

#include "platform/backend/embedded_backend.h"
#include "platform/core/thread_rule.h"
#include "platform/core/verify.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/png_io.h"
#include "platform/win/win_user.h"
#include "platform/win/window_system.h"

#include <utility>

namespace {

using quendrel::backend::EmbeddedBackend;
using quendrel::win::InputEvent;

// The backend in force when it is the embedded one, on the platform's thread.
EmbeddedBackend* embedded(const char* call) {
    // Off the platform's thread the macro leaves this function with nullptr, so the backend is
    // never touched from there; `call` names the public function the host used.
    QUENDREL_UI_THREAD_OR_RETURN(call, nullptr);
    // With any other backend in force the cast gives nullptr, which callers must test for. The
    // pointer is borrowed and looked up afresh on each call, as a host may replace the platform
    // between calls.
    return dynamic_cast<EmbeddedBackend*>(&quendrel::win::backend());
}

// MOD_* and kMod* are separate sets of flags, so each bit is translated on its own and unknown
// bits are dropped: MOD_CONTROL | MOD_SHIFT (0x0006) becomes kModControl | kModShift.
UINT platform_modifiers(UINT modifiers) {
    UINT held = 0;
    if ((modifiers & MOD_SHIFT) != 0) {
        held |= quendrel::win::kModShift;
    }
    if ((modifiers & MOD_CONTROL) != 0) {
        held |= quendrel::win::kModControl;
    }
    if ((modifiers & MOD_ALT) != 0) {
        held |= quendrel::win::kModAlt;
    }
    return held;
}

// The window of `surface` under a point of its image: every surface lies at
// the desktop's origin, so a look-up on the desktop could find another one.
HWND window_at(HWND surface, POINT point) {
    HWND target = surface;
    // ChildWindowFromPoint looks only at immediate children, so each pass goes down one level.
    // `point` stays in screen coordinates and a fresh copy is converted per pass, because
    // ScreenToClient overwrites its argument.
    for (;;) {
        POINT local = point;
        ::ScreenToClient(target, &local);
        const HWND child = ::ChildWindowFromPoint(target, local);
        // Null means the point is outside the target's client area, and the target itself means no
        // child covers it. Either ends the descent, so a point outside the surface yields the
        // surface.
        if (child == nullptr || child == target) {
            return target;
        }
        target = child;
    }
}

// The key flags of a wheel message have no bit for Alt, so MOD_ALT is dropped here.
WPARAM mouse_key_flags(UINT modifiers) {
    WPARAM flags = 0;
    if ((modifiers & MOD_SHIFT) != 0) {
        flags |= MK_SHIFT;
    }
    if ((modifiers & MOD_CONTROL) != 0) {
        flags |= MK_CONTROL;
    }
    return flags;
}

} // namespace

std::shared_ptr<quendrel::win::Backend> AfxCreateEmbeddedBackend() {
    return std::make_shared<EmbeddedBackend>();
}

int AfxGetWakeDescriptor() {
    EmbeddedBackend* backend = embedded("AfxGetWakeDescriptor");
    return backend != nullptr ? backend->descriptor() : -1;
}

int AfxPumpReady() {
    EmbeddedBackend* backend = embedded("AfxPumpReady");
    return backend != nullptr ? backend->pump() : -1;
}

int AfxGetNextTimerDelay() {
    EmbeddedBackend* backend = embedded("AfxGetNextTimerDelay");
    // A host sees -1 both when no timer is pending and when the backend is not the embedded one.
    return backend != nullptr ? backend->next_timer_delay() : -1;
}

// Without the WM_SIZE entry OnSize would not be called, and the pane would keep its old size after
// a Resize.
BEGIN_MESSAGE_MAP(CEmbeddedSurface, CWnd)
ON_WM_SIZE()
END_MESSAGE_MAP()

// The window goes with the object (CWnd's destructor destroys it).
CEmbeddedSurface::~CEmbeddedSurface() = default;

BOOL CEmbeddedSurface::Create(int cx, int cy) {
    // Tested before any window is made, so a refused call leaves the object without one.
    if (embedded("CEmbeddedSurface::Create") == nullptr || cx <= 0 || cy <= 0) {
        return FALSE;
    }
    // No caption and no border: the image is the client area, pixel for pixel.
    return CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, cx, cy, nullptr,
                    nullptr);
}

CRect CEmbeddedSurface::GetPaneRect() const {
    CRect client;
    if (m_hWnd != nullptr) {
        ::GetClientRect(m_hWnd, &client);
    }
    return client;
}

BOOL CEmbeddedSurface::GetFrame(CEmbeddedFrame& frame) const {
    QUENDREL_UI_THREAD_OR_RETURN("CEmbeddedSurface::GetFrame", FALSE);
    const auto image = quendrel::win::window_image(m_hWnd);
    if (image == nullptr || image->empty()) {
        // On failure `frame` is left as the caller passed it.
        return FALSE;
    }
    // Reading the pixels settles a deferred form (a pending copy, rotated
    // columns) into plain rows, in place.
    const auto& pixels = std::as_const(*image).pixels();
    // The pointer is borrowed from the window's image, not a copy, so the host must not free it.
    frame.pPixels = pixels.data();
    frame.nWidth = image->width();
    frame.nHeight = image->height();
    // Rows follow each other without padding: 640 pixels of 4 bytes give a stride of 2560.
    frame.nStride = image->width() * static_cast<int>(sizeof(quendrel::gfx::Pixel));
    return TRUE;
}

BOOL CEmbeddedSurface::SaveImage(LPCSTR lpszPngPath) const {
    QUENDREL_UI_THREAD_OR_RETURN("CEmbeddedSurface::SaveImage", FALSE);
    const auto image = quendrel::win::window_image(m_hWnd);
    return image != nullptr && lpszPngPath != nullptr && !image->empty() &&
                   quendrel::gfx::write_png(*image, lpszPngPath)
               ? TRUE
               : FALSE;
}

// The source of a move is not counted by itself. Scrolling a 100 by 50 image left by 10 moves
// (10,0)-(100,50) to (0,0)-(90,50) and writes (90,0)-(100,50); together they bound (0,0)-(100,50).
CRect CEmbeddedDamage::GetBounds() const {
    CRect bounds;
    for (const CMove& move : moves) {
        bounds = quendrel::core::united(bounds, move.GetTo());
    }
    for (const CRect& write : writes) {
        bounds = quendrel::core::united(bounds, write);
    }
    return bounds;
}

void CEmbeddedSurface::TakeDamage(CEmbeddedDamage& damage) {
    // Emptied before the backend is looked up, so a reused struct cannot hand the host the
    // previous frame's moves again.
    damage.moves.clear();
    damage.writes.clear();
    EmbeddedBackend* backend = embedded("CEmbeddedSurface::TakeDamage");
    if (backend == nullptr) {
        return;
    }
    // This takes the record out of the backend. Both TakeDamage overloads draw on the same one, so
    // a host uses one or the other for a frame, not both.
    const quendrel::core::DamageRecord record = backend->take_damage(m_hWnd);
    // The order is kept because a later move may read pixels that an earlier one put in place.
    for (const auto& move : record.moves()) {
        damage.moves.push_back(CEmbeddedDamage::CMove{move.from, move.offset});
    }
    damage.writes = record.writes();
}

CRect CEmbeddedSurface::TakeDamage() {
    EmbeddedBackend* backend = embedded("CEmbeddedSurface::TakeDamage");
    return backend != nullptr ? backend->take_damage(m_hWnd).bounds() : CRect();
}

BOOL CEmbeddedSurface::IsFrameReady() const {
    EmbeddedBackend* backend = embedded("CEmbeddedSurface::IsFrameReady");
    return backend != nullptr && backend->frame_ready(m_hWnd) ? TRUE : FALSE;
}

void CEmbeddedSurface::SetFrameCallback(std::function<void()> callback) {
    // The callback is registered under the window's handle, so set it after Create.
    if (EmbeddedBackend* backend = embedded("CEmbeddedSurface::SetFrameCallback")) {
        backend->on_frame(m_hWnd, std::move(callback));
    }
}

void CEmbeddedSurface::SendMouseMove(int x, int y, UINT nModifiers) {
    EmbeddedBackend* backend = embedded("CEmbeddedSurface::SendMouseMove");
    if (backend == nullptr || m_hWnd == nullptr) {
        return;
    }
    InputEvent e;
    e.kind = InputEvent::Kind::MouseMove;
    e.window = m_hWnd;
    e.point = POINT{x, y};
    e.modifiers = platform_modifiers(nModifiers);
    backend->queue(e);
}

void CEmbeddedSurface::SendMouseButton(int x, int y, UINT nButton, BOOL bDown, UINT nModifiers) {
    EmbeddedBackend* backend = embedded("CEmbeddedSurface::SendMouseButton");
    // Exactly one button per call: a combination such as MK_LBUTTON | MK_RBUTTON equals none of
    // the three and queues nothing.
    const bool known = nButton == MK_LBUTTON || nButton == MK_RBUTTON || nButton == MK_MBUTTON;
    QUENDREL_VERIFY(known, "CEmbeddedSurface::SendMouseButton: the button is MK_LBUTTON, "
                           "MK_RBUTTON or MK_MBUTTON");
    if (backend == nullptr || m_hWnd == nullptr || !known) {
        return;
    }
    InputEvent e;
    e.kind = bDown ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp;
    e.window = m_hWnd;
    e.point = POINT{x, y};
    // The event numbers buttons 0 left, 1 right, 2 middle. Left can be the fallback because
    // unknown values have already returned.
    e.button = nButton == MK_RBUTTON ? 1 : nButton == MK_MBUTTON ? 2 : 0;
    e.modifiers = platform_modifiers(nModifiers);
    backend->queue(e);
}

void CEmbeddedSurface::SendMouseWheel(int x, int y, int nDelta, UINT nModifiers) {
    EmbeddedBackend* backend = embedded("CEmbeddedSurface::SendMouseWheel");
    if (backend == nullptr || m_hWnd == nullptr) {
        return;
    }
    // Posted, it must come after the input handed in before it.
    backend->deliver_queued();
    // The surface lies at the desktop's origin: its pixels are screen points.
    const HWND target = window_at(m_hWnd, POINT{x, y});
    // Going through short keeps the sign in the message's high word: -120 becomes 0xFF88, which a
    // receiver reads back as -120. A delta outside the range of a short would wrap.
    const auto delta = static_cast<WORD>(static_cast<short>(nDelta));
    ::PostMessageA(target, WM_MOUSEWHEEL,
                   MAKEWPARAM(static_cast<WORD>(mouse_key_flags(nModifiers)), delta),
                   MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void CEmbeddedSurface::SendMouseLeave() {
    EmbeddedBackend* backend = embedded("CEmbeddedSurface::SendMouseLeave");
    if (backend == nullptr || m_hWnd == nullptr) {
        return;
    }
    // As a desktop window's leave: the window that asked with TrackMouseEvent
    // gets its WM_MOUSELEAVE, in order after the input queued before it.
    InputEvent e;
    e.kind = InputEvent::Kind::Left;
    e.window = m_hWnd;
    backend->queue(e);
}

void CEmbeddedSurface::SendKey(UINT nVirtKey, BOOL bDown, UINT nModifiers) {
    EmbeddedBackend* backend = embedded("CEmbeddedSurface::SendKey");
    if (backend == nullptr) {
        return;
    }
    // Unlike the mouse events, a key carries no window, so the surface's handle is neither set nor
    // required here.
    InputEvent e;
    e.kind = bDown ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    e.vk = nVirtKey;
    e.modifiers = platform_modifiers(nModifiers);
    backend->queue(e);
}

void CEmbeddedSurface::SendText(LPCSTR lpszUtf8) {
    EmbeddedBackend* backend = embedded("CEmbeddedSurface::SendText");
    // Empty text queues no event, just as null does.
    if (backend == nullptr || lpszUtf8 == nullptr || *lpszUtf8 == '\0') {
        return;
    }
    InputEvent e;
    e.kind = InputEvent::Kind::Text;
    e.text = lpszUtf8;
    backend->queue(e);
}

void CEmbeddedSurface::SendFocus(BOOL bFocus) {
    EmbeddedBackend* backend = embedded("CEmbeddedSurface::SendFocus");
    if (backend == nullptr || m_hWnd == nullptr) {
        return;
    }
    // Gaining the keyboard is queued in order with other input; losing it takes effect at once,
    // below.
    if (bFocus) {
        InputEvent e;
        e.kind = InputEvent::Kind::Activated;
        e.window = m_hWnd;
        backend->queue(e);
        return;
    }
    const HWND focus = ::GetFocus();
    // Focus is cleared only if it lies in this surface or a window beneath it, so a surface losing
    // the keyboard does not take it from another one.
    if (focus != nullptr && ::GetAncestor(focus, GA_ROOT) == m_hWnd) {
        ::SetFocus(nullptr);
    }
}

void CEmbeddedSurface::Resize(int cx, int cy) {
    // A size that is zero or negative is ignored and the old one stays. SWP_NOMOVE keeps the
    // surface at the desktop's origin, which the wheel's look-up by screen point relies on.
    if (embedded("CEmbeddedSurface::Resize") == nullptr || m_hWnd == nullptr || cx <= 0 ||
        cy <= 0) {
        return;
    }
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CEmbeddedSurface::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // There may be no pane yet, as when a size arrives before the host has made its child; then
    // there is nothing to move.
    if (HWND pane = ::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST))) {
        ::MoveWindow(pane, 0, 0, cx, cy, TRUE);
    }
}
