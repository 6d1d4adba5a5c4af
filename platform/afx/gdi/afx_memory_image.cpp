/*
 * Builds the surface and its bitmap as a pair, with Delete as the single way back after failure,
 * replacement or destruction.
 */
#include "platform/afx/gdi/afx_memory_image.h"

#include "platform/core/debug_channel.h"

CMemoryImage::~CMemoryImage() {
    Delete();
}

BOOL CMemoryImage::Create(HDC reference, int width, int height) {
    // Attach overwrites a held handle without releasing it, so the old image has to go first.
    Delete();
    m_dc.Attach(::CreateCompatibleDC(reference));
    m_bitmap.Attach(::CreateCompatibleBitmap(reference, width, height));
    if (!m_dc.GetSafeHdc() || !m_bitmap.GetSafeHandle()) {
        QUENDREL_DEBUG_LOG(Gdi, "memory image of %d x %d cannot be made", width, height);
        Delete();
        return FALSE;
    }
    m_previous = m_dc.SelectObject(&m_bitmap);
    m_size = CSize(width, height);
    return TRUE;
}

void CMemoryImage::Delete() {
    if (m_previous) {
        m_dc.SelectObject(m_previous);
        m_previous = nullptr;
    }
    m_bitmap.DeleteObject();
    m_dc.DeleteDC();
    m_size = CSize();
}
