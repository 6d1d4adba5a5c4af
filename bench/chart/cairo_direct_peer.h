#pragma once
// The chart's picture as a cairo program would draw it its own way: one image
// holding scale and trace together, scrolled in place by painting the plot onto
// itself shifted, the opened strip filled, the segment stroked, and the image
// copied once to a window-sized surface. No separate scale, nothing to compose:
// the yardstick of a frame done directly.

#include "platform/core/geometry.h"

#include <cairo.h>

namespace chart_bench {

class CairoDirectPeer {
public:
    // `at` is where the chart's image lands in the window.
    CairoDirectPeer(CSize client, CRect plot, CSize window, CPoint at);
    ~CairoDirectPeer();
    CairoDirectPeer(const CairoDirectPeer&) = delete;
    CairoDirectPeer& operator=(const CairoDirectPeer&) = delete;

    // Scrolls, fills the opened strip, draws the segment to `row` and brings the
    // window surface up to date.
    void step(int row);

private:
    CSize m_client;
    CRect m_plot;
    CPoint m_at;
    int m_previousRow;
    cairo_surface_t* m_image;
    cairo_surface_t* m_window;
    cairo_t* m_imageCr;
    cairo_t* m_windowCr;
};

} // namespace chart_bench
