/*
 * Gives a test a memory device context with its own filled bitmap already selected, drawn on
 * through the handle and read back directly as pixels, and releases both when it goes out of
 * scope.
 */
#pragma once
// A memory surface with a bitmap of its own, for drawing through handles.

#include "platform/gfx/bitmap.h"
#include "platform/gfx/gdi.h"

#include <memory>

namespace quendrel::gfx::testing {

class MemorySurface {
public:
    MemorySurface(int width, int height, COLORREF fill) {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateCompatibleBitmap(m_dc, width, height);
        m_oldBitmap = SelectObject(m_dc, m_bitmap);
        const RECT all{0, 0, width, height};
        HBRUSH brush = CreateSolidBrush(fill);
        FillRect(m_dc, &all, brush);
        DeleteObject(brush);
    }
    ~MemorySurface() {
        // The first bitmap goes back in before ours is deleted, because a bitmap deleted while
        // selected lives on until deselected.
        SelectObject(m_dc, reinterpret_cast<HBITMAP>(m_oldBitmap));
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    MemorySurface(const MemorySurface&) = delete;
    MemorySurface& operator=(const MemorySurface&) = delete;

    HDC dc() const { return m_dc; }
    const Bitmap& pixels() const { return *bitmap_of(m_bitmap); }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HBITMAP m_oldBitmap = nullptr;
};

} // namespace quendrel::gfx::testing
