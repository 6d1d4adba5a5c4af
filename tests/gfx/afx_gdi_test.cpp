/*
 * Exercises the device context and drawing-object wrappers alongside raw GDI calls, checking who
 * owns a handle, which wrapper a handle maps to, and what drawing leaves in the pixels. Leaks are
 * found by comparing live object counts taken before and after the wrappers exist. The tests share
 * the usual GDI discipline: whatever a selection replaced is kept and selected back before the
 * selected object goes away.
 */
#include "platform/afx/gdi/afx_dc.h"
#include "platform/afx/gdi/afx_gdi.h"

#include <gtest/gtest.h>

namespace {

using quendrel::gfx::live_objects;
using quendrel::gfx::ObjectKind;

// The chart's way of working: two off-screen images kept across the object's
// life, the 1×1 start bitmap of each remembered and selected back at the end.
TEST(AfxGdi, StartBitmapWrapperOutlivesItsUseAndNothingLeaks) {
    // The counts below are baselines, so stock objects made on first use must already exist or
    // they would look like leaks.
    DeleteDC(CreateCompatibleDC(nullptr)); // make stock objects first
    const int bitmaps = live_objects(ObjectKind::Bitmap);
    const int surfaces = live_objects(ObjectKind::Surface);
    {
        CDC reference;
        reference.CreateCompatibleDC(nullptr);
        CDC scale;
        CDC trace;
        CBitmap scaleBitmap;
        CBitmap traceBitmap;
        // One context adopts a raw handle and the other creates its own, so both ways of gaining
        // ownership are covered by the final counts.
        scale.Attach(::CreateCompatibleDC(reference.m_hDC));
        trace.CreateCompatibleDC(&reference);
        scaleBitmap.CreateCompatibleBitmap(&reference, 30, 20);
        traceBitmap.CreateCompatibleBitmap(&reference, 30, 20);
        CBitmap* oldScale = scale.SelectObject(&scaleBitmap);
        CBitmap* oldTrace = trace.SelectObject(&traceBitmap);
        ASSERT_NE(oldScale, nullptr);
        EXPECT_EQ(oldScale, oldTrace); // one stock bitmap, one wrapper
        BITMAP info{};
        EXPECT_EQ(oldScale->GetBitmap(&info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmWidth, 1);
        // Only the two 30×20 bitmaps are added; wrapping the start bitmap must not create another.
        EXPECT_EQ(live_objects(ObjectKind::Bitmap), bitmaps + 2);

        // Selecting back returns the owning wrapper itself.
        EXPECT_EQ(scale.SelectObject(oldScale), &scaleBitmap);
        EXPECT_EQ(scale.SelectObject(&scaleBitmap), oldScale);
        // The bitmaps are declared after the contexts and so destroyed first; GDI does not delete
        // a bitmap that is still selected into a context.
        scale.SelectObject(oldScale);
        trace.SelectObject(oldTrace);
    }
    EXPECT_EQ(live_objects(ObjectKind::Bitmap), bitmaps);
    EXPECT_EQ(live_objects(ObjectKind::Surface), surfaces);
}

TEST(AfxGdi, ReplacingAPenLeavesExactlyOneAlive) {
    const int pens = live_objects(ObjectKind::Pen);
    CPen pen(PS_SOLID, 0, RGB(1, 1, 1));
    for (COLORREF c : {RGB(2, 2, 2), RGB(3, 3, 3)}) {
        pen.DeleteObject();
        // The old pen is deleted before the new handle is attached, so the count stays at the
        // baseline plus one in both passes.
        pen.Attach(reinterpret_cast<HGDIOBJ>(::CreatePen(PS_SOLID, 0, c)));
        EXPECT_EQ(live_objects(ObjectKind::Pen), pens + 1);
    }
    CBrush brush(RGB(4, 4, 4));
    EXPECT_TRUE(brush.DeleteObject());
    // The first call gave up the handle, so a repeated delete reports failure.
    EXPECT_FALSE(brush.DeleteObject());
}

TEST(AfxGdi, WrappersFollowTheirHandles) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    EXPECT_EQ(CDC::FromHandle(dc.m_hDC), &dc);
    HPEN raw = ::CreatePen(PS_SOLID, 0, RGB(5, 5, 5));
    CPen* oldPen = CPen::FromHandle(::SelectObject(dc.m_hDC, raw));
    ASSERT_NE(oldPen, nullptr);
    // The raw pen was selected without any wrapper, so this return value must come from a wrapper
    // found or made for its handle.
    CGdiObject* wrapped = dc.SelectObject(oldPen);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->m_hObject, reinterpret_cast<HGDIOBJ>(raw));
    EXPECT_EQ(CGdiObject::FromHandle(reinterpret_cast<HGDIOBJ>(raw)), wrapped);
    ::DeleteObject(raw);
    // Deleting the raw handle must also drop its mapping; `wrapped` is not to be used from here
    // on.
    EXPECT_EQ(CGdiObject::FromHandle(reinterpret_cast<HGDIOBJ>(raw)), nullptr);
    EXPECT_NE(dc.SelectStockObject(WHITE_PEN), nullptr);
    EXPECT_EQ(dc.SelectObject(static_cast<CPen*>(nullptr)), nullptr);
}

TEST(AfxGdi, DrawingThroughTheClasses) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 40, 20);
    CBitmap* old = dc.SelectObject(&bitmap);
    CBrush back(RGB(0, 0, 0));
    CRect all(0, 0, 40, 20);
    dc.FillRect(&all, &back);
    CPen pen(PS_SOLID, 0, RGB(0, 255, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    dc.MoveTo(2, 5);
    // MoveTo returns the position it replaces, which the call before set to (2, 5).
    EXPECT_EQ(dc.MoveTo(2, 5), CPoint(2, 5));
    dc.LineTo(10, 5);
    dc.SelectObject(oldPen);
    EXPECT_EQ(dc.GetPixel(9, 5), RGB(0, 255, 0));
    // LineTo leaves out its end point: columns 2 to 9 are green, column 10 stays black, yet the
    // current position becomes (10, 5).
    EXPECT_EQ(dc.GetPixel(10, 5), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(10, 5));

    CFont font;
    font.CreateFont(14, 0, 0, 0, 300, 0, 0, 0, 0, 0, 0, 0, 0x20, "Arial");
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkColor(RGB(0, 0, 0));
    dc.SetTextColor(RGB(255, 255, 255));
    dc.TextOut(12, 2, CString("Hi"));
    const CSize extent = dc.GetTextExtent(CString("Hi"));
    TEXTMETRICA tm{};
    dc.GetTextMetrics(&tm);
    // A positive height asks for the cell height, so the text extent and the metrics must both
    // report 14.
    EXPECT_EQ(extent.cy, 14);
    EXPECT_EQ(tm.tmHeight, 14);
    dc.SelectObject(oldFont);

    CDC copy;
    copy.CreateCompatibleDC(&dc);
    CBitmap copyBitmap;
    copyBitmap.CreateCompatibleBitmap(&dc, 40, 20);
    CBitmap* oldCopy = copy.SelectObject(&copyBitmap);
    EXPECT_FALSE(copy.BitBlt(0, 0, 40, 20, nullptr, 0, 0, SRCCOPY));
    EXPECT_TRUE(copy.BitBlt(0, 0, 40, 20, &dc, 0, 0, SRCCOPY));
    EXPECT_EQ(copy.GetPixel(9, 5), RGB(0, 255, 0));
    copy.SelectObject(oldCopy);
    dc.SelectObject(old);
}

} // namespace
