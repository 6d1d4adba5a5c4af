#pragma once
// The framework's drawing surface. A CDC owns the surface handle it holds in
// m_hDC and releases it (DeleteDC) when destroyed; classes for window surfaces
// derive from it, release their surface their own way and Detach before this
// destructor runs.

#include "platform/afx/gdi/afx_gdi.h"
#include "platform/core/afx_string.h"
#include "platform/core/geometry.h"
#include "platform/gfx/gdi.h"

class CDC {
public:
    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;

    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC();

    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }

    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* reference);
    BOOL DeleteDC();
    static CDC* FromHandle(HDC dc);

    // Selection: each returns the wrapper of the object replaced, or null.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectObject(CGdiObject* object);
    CGdiObject* SelectStockObject(int index);
    static CGdiObject* SelectGdiObject(HDC dc, HGDIOBJ object);
    CGdiObject* GetCurrentObject(UINT kind) const;

    // Drawing.
    void FillRect(LPCRECT rect, CBrush* brush);
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int width, int height, COLORREF color);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(LPCRECT rect);
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF SetPixel(POINT point, COLORREF color);
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const;
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point);
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point);
    BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylines);
    CPoint GetCurrentPosition() const;
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                DWORD rop);

    // Text.
    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const;
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    BOOL TextOut(int x, int y, const CString& text);
    BOOL TextOut(int x, int y, const char* text, int length);
    CSize GetTextExtent(const CString& text) const;
    CSize GetTextExtent(const char* text, int length) const;
    BOOL GetTextMetrics(TEXTMETRICA* metrics) const;

    // Icons.
    BOOL DrawIcon(int x, int y, HICON icon);
    BOOL DrawIcon(POINT point, HICON icon);
};
