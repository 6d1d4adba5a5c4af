#pragma once
// CMemoryImage: an off-screen picture to draw into. It owns a memory surface
// compatible with a reference surface, a bitmap of the given size selected
// into it, and the bitmap the surface held before; when the image is deleted
// (or destroyed) that bitmap goes back into the surface before either is
// released.
//
// Making it is one check: either both the surface and the bitmap exist, or
// neither is kept, the call returns FALSE and the gdi debug channel says which
// size could not be made (an image over the bitmap size cap, say).

#include "platform/afx/gdi/afx_dc.h"
#include "platform/afx/gdi/afx_gdi.h"
#include "platform/core/geometry.h"

class CMemoryImage {
public:
    CMemoryImage() = default;
    ~CMemoryImage();
    CMemoryImage(const CMemoryImage&) = delete;
    CMemoryImage& operator=(const CMemoryImage&) = delete;

    // Replaces whatever the image held with a `width` x `height` image
    // compatible with `reference`. FALSE, and an empty image, when it cannot be made.
    BOOL Create(HDC reference, int width, int height);
    void Delete();

    BOOL IsReady() const { return m_dc.GetSafeHdc() != nullptr ? TRUE : FALSE; }
    // The surface to draw into; without an image it has no handle and draws nothing.
    CDC& GetDC() { return m_dc; }
    const CDC& GetDC() const { return m_dc; }
    HDC GetSafeHdc() const { return m_dc.GetSafeHdc(); }
    // The size the image was made at; empty without an image.
    CSize GetSize() const { return m_size; }

private:
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_previous = nullptr; // not owned: the surface's own first bitmap
    CSize m_size;
};
