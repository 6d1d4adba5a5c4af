/*
 * Ties drawing-object handles to the wrappers that own them. The create calls hand the platform's
 * new handle to Attach, which stores it and enters this object in the handle map; Detach undoes
 * both, and DeleteObject is Detach followed by the platform's delete. The destructor takes the
 * same path, so a wrapper gives up its map entry before its handle dies. The FromHandle calls read
 * that map.
 */
#include "platform/afx/gdi/afx_gdi.h"

#include "platform/afx/gdi/afx_dc.h"
#include "platform/afx/gdi/handle_maps.h"

using quendrel::afx::register_permanent;
using quendrel::afx::unregister_permanent;
using quendrel::afx::wrapper_for;

CGdiObject::~CGdiObject() {
    DeleteObject();
}

// A null handle changes nothing and gives FALSE, so the create calls can return this result as
// their own. Call it on an empty wrapper, as a handle already held is overwritten, not deleted.
BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (object == nullptr) {
        return FALSE;
    }
    m_hObject = object;
    register_permanent(object, this);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ object = m_hObject;
    if (object != nullptr) {
        unregister_permanent(object, this);
    }
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject() {
    if (m_hObject == nullptr) {
        return FALSE;
    }
    // Detach runs first, so neither the map nor m_hObject still names the handle when the platform
    // frees it.
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int index) {
    return Attach(::GetStockObject(index));
}

int CGdiObject::GetObject(int size, void* out) const {
    return ::GetObjectA(m_hObject, size, out);
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) {
    return wrapper_for(object);
}

// A constructor cannot return the failure; m_hObject then stays null, which GetSafeHandle shows.
CPen::CPen(int style, int width, COLORREF color) {
    CreatePen(style, width, color);
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    return Attach(reinterpret_cast<HGDIOBJ>(::CreatePen(style, width, color)));
}

// The cast holds because the map makes a CPen for a pen handle; an owner that attached a pen must
// be a CPen too.
CPen* CPen::FromHandle(HPEN pen) {
    return static_cast<CPen*>(wrapper_for(reinterpret_cast<HGDIOBJ>(pen)));
}

CBrush::CBrush(COLORREF color) {
    CreateSolidBrush(color);
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    return Attach(reinterpret_cast<HGDIOBJ>(::CreateSolidBrush(color)));
}

CBrush* CBrush::FromHandle(HBRUSH brush) {
    return static_cast<CBrush*>(wrapper_for(reinterpret_cast<HGDIOBJ>(brush)));
}

BOOL CFont::CreateFontA(int height, int width, int escapement, int orientation, int weight,
                        BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                        BYTE outPrecision, BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                        LPCSTR faceName) {
    return Attach(reinterpret_cast<HGDIOBJ>(
        ::CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                      charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName)));
}

CFont* CFont::FromHandle(HFONT font) {
    return static_cast<CFont*>(wrapper_for(reinterpret_cast<HGDIOBJ>(font)));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* reference, int width, int height) {
    return Attach(reinterpret_cast<HGDIOBJ>(
        ::CreateCompatibleBitmap(reference ? reference->m_hDC : nullptr, width, height)));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                           const void* bits) {
    return Attach(
        reinterpret_cast<HGDIOBJ>(::CreateBitmap(width, height, planes, bitsPerPixel, bits)));
}

int CBitmap::GetBitmap(BITMAP* out) const {
    return ::GetObjectA(m_hObject, static_cast<int>(sizeof(BITMAP)), out);
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) {
    return static_cast<CBitmap*>(wrapper_for(reinterpret_cast<HGDIOBJ>(bitmap)));
}
