/*
 * Wraps a device context handle in a CDC and passes drawing, text and colour calls to GDI. Attach
 * and Detach keep the stored handle and the register of permanent wrappers in step, and FromHandle
 * asks the same handle-map code for a wrapper. A CDC deletes the DC it still holds when it is
 * destroyed. Selections run through SelectGdiObject, which returns the object that was selected
 * before, so that a caller can put it back when finished.
 */
#include "platform/afx/gdi/afx_dc.h"

#include "platform/afx/gdi/handle_maps.h"

namespace {

// Null stays null, which SelectGdiObject then refuses.
HGDIOBJ handle_of(const CGdiObject* object) {
    return object ? object->m_hObject : nullptr;
}

} // namespace

CDC::~CDC() {
    // Detach runs before the deletion, so the register no longer names this object once the
    // handle's value is free to be reused.
    if (m_hDC != nullptr) {
        ::DeleteDC(Detach());
    }
}

BOOL CDC::Attach(HDC dc) {
    if (dc == nullptr) {
        return FALSE;
    }
    m_hDC = dc;
    // Both members name the same DC; the methods here use m_hDC for output and queries alike.
    m_hAttribDC = dc;
    quendrel::afx::register_permanent(dc, this);
    return TRUE;
}

HDC CDC::Detach() {
    HDC dc = m_hDC;
    // An empty wrapper was not registered, so there is nothing to take out and null is returned.
    if (dc != nullptr) {
        quendrel::afx::unregister_permanent(dc, this);
    }
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
    return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* reference) {
    // A null reference asks GDI for a memory DC that matches the screen. If creation fails, Attach
    // turns the null handle into FALSE.
    return Attach(::CreateCompatibleDC(reference ? reference->m_hDC : nullptr));
}

BOOL CDC::DeleteDC() {
    if (m_hDC == nullptr) {
        return FALSE;
    }
    return ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC dc) {
    return quendrel::afx::wrapper_for(dc);
}

CPen* CDC::SelectObject(CPen* pen) {
    // The cast rests on GDI handing back the previous object of the same kind: selecting a pen
    // returns a pen. The brush, font and bitmap overloads rely on the same rule.
    return static_cast<CPen*>(SelectGdiObject(m_hDC, handle_of(pen)));
}

CBrush* CDC::SelectObject(CBrush* brush) {
    return static_cast<CBrush*>(SelectGdiObject(m_hDC, handle_of(brush)));
}

CFont* CDC::SelectObject(CFont* font) {
    return static_cast<CFont*>(SelectGdiObject(m_hDC, handle_of(font)));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    return static_cast<CBitmap*>(SelectGdiObject(m_hDC, handle_of(bitmap)));
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    return SelectGdiObject(m_hDC, handle_of(object));
}

CGdiObject* CDC::SelectStockObject(int index) {
    return SelectGdiObject(m_hDC, ::GetStockObject(index));
}

CGdiObject* CDC::SelectGdiObject(HDC dc, HGDIOBJ object) {
    // Returns null with the DC's selection unchanged, so a null result gives the caller nothing to
    // restore.
    if (dc == nullptr || object == nullptr) {
        return nullptr;
    }
    return CGdiObject::FromHandle(::SelectObject(dc, object));
}

CGdiObject* CDC::GetCurrentObject(UINT kind) const {
    return CGdiObject::FromHandle(::GetCurrentObject(m_hDC, kind));
}

void CDC::FillRect(LPCRECT rect, CBrush* brush) {
    ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    if (rect == nullptr) {
        return;
    }
    // Like the original framework, this leaves the background colour set to
    // the fill colour.
    ::SetBkColor(m_hDC, color);
    // The brush serves this one call. FillRect takes it as an argument without leaving it
    // selected, so it can be deleted straight afterwards.
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(m_hDC, rect, brush);
    ::DeleteObject(brush);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF color) {
    // Sizes become edges: x 10 and width 5 give left 10 and right 15. FillRect leaves out the
    // right and bottom edges, so columns 10 to 14 are filled.
    const RECT rect{x, y, x + width, y + height};
    FillSolidRect(&rect, color);
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    return ::Rectangle(m_hDC, left, top, right, bottom);
}

BOOL CDC::Rectangle(LPCRECT rect) {
    return rect ? ::Rectangle(m_hDC, rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
    return ::SetPixel(m_hDC, x, y, color);
}

COLORREF CDC::SetPixel(POINT point, COLORREF color) {
    return ::SetPixel(m_hDC, point.x, point.y, color);
}

COLORREF CDC::GetPixel(int x, int y) const {
    return ::GetPixel(m_hDC, x, y);
}

COLORREF CDC::GetPixel(POINT point) const {
    return ::GetPixel(m_hDC, point.x, point.y);
}

CPoint CDC::MoveTo(int x, int y) {
    // Starts at (0, 0), which is what the caller gets if the call writes nothing.
    POINT previous{};
    ::MoveToEx(m_hDC, x, y, &previous);
    return previous;
}

CPoint CDC::MoveTo(POINT point) {
    return MoveTo(point.x, point.y);
}

BOOL CDC::LineTo(int x, int y) {
    return ::LineTo(m_hDC, x, y);
}

BOOL CDC::LineTo(POINT point) {
    return ::LineTo(m_hDC, point.x, point.y);
}

BOOL CDC::PolyPolyline(const POINT* points, const DWORD* counts, int polylines) {
    // Checked before the cast to an unsigned type, where -1 would become the largest DWORD.
    if (polylines < 0) {
        return FALSE;
    }
    return ::PolyPolyline(m_hDC, points, counts, static_cast<DWORD>(polylines));
}

CPoint CDC::GetCurrentPosition() const {
    POINT position{};
    ::GetCurrentPositionEx(m_hDC, &position);
    return position;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                 DWORD rop) {
    // A null source is passed on as a null handle, which suits raster operations that read no
    // source, such as PATCOPY.
    return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sourceX, sourceY,
                    rop);
}

// Returns the previous alignment, as the colour and mode setters below return their previous
// values, so a caller can save it and restore it later.
UINT CDC::SetTextAlign(UINT align) {
    return ::SetTextAlign(m_hDC, align);
}

UINT CDC::GetTextAlign() const {
    return ::GetTextAlign(m_hDC);
}

COLORREF CDC::SetTextColor(COLORREF color) {
    return ::SetTextColor(m_hDC, color);
}

COLORREF CDC::GetTextColor() const {
    return ::GetTextColor(m_hDC);
}

COLORREF CDC::SetBkColor(COLORREF color) {
    return ::SetBkColor(m_hDC, color);
}

COLORREF CDC::GetBkColor() const {
    return ::GetBkColor(m_hDC);
}

int CDC::SetBkMode(int mode) {
    return ::SetBkMode(m_hDC, mode);
}

int CDC::GetBkMode() const {
    return ::GetBkMode(m_hDC);
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
    return ::TextOutA(m_hDC, x, y, text, text.GetLength());
}

BOOL CDC::TextOut(int x, int y, const char* text, int length) {
    return ::TextOutA(m_hDC, x, y, text, length);
}

CSize CDC::GetTextExtent(const CString& text) const {
    return GetTextExtent(text, text.GetLength());
}

// Measures with the font selected at the time, so the font has to be selected before text is laid
// out.
CSize CDC::GetTextExtent(const char* text, int length) const {
    SIZE size{};
    ::GetTextExtentPoint32A(m_hDC, text, length, &size);
    return size;
}

// Describes the font now selected; the values have to be read again after another font is
// selected.
BOOL CDC::GetTextMetrics(TEXTMETRICA* metrics) const {
    return ::GetTextMetricsA(m_hDC, metrics);
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    return ::DrawIcon(m_hDC, x, y, icon);
}

BOOL CDC::DrawIcon(POINT point, HICON icon) {
    return ::DrawIcon(m_hDC, point.x, point.y, icon);
}
