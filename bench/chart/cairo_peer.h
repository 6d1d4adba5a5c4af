#pragma once
// The chart's picture drawn per sample with cairo, as a program using cairo
// would draw it: the trace scrolled by copying the surface onto itself, the
// opened strip filled, the segment stroked with antialiasing off, and the
// paint composed from the scale and the trace (ADD, cairo's nearest to an OR)
// and copied to a window-sized surface. It gives the chart's cost a yardstick
// from a well-kept library.

#include "platform/core/geometry.h"

#include <cairo.h>

namespace chart_bench {

class CairoPeer {
public:
    CairoPeer(CSize client, CRect plot, CSize window);
    ~CairoPeer();
    CairoPeer(const CairoPeer&) = delete;
    CairoPeer& operator=(const CairoPeer&) = delete;

    // Scrolls, clears the opened strip and draws the segment to `row`.
    void push(int row);
    // Copies the scale, combines the trace and copies the result to the window.
    void paint();

    // Pixel access for the self-check: 0x00RRGGBB.
    unsigned trace_pixel(int x, int y) const;
    unsigned window_pixel(int x, int y) const;

private:
    CSize m_client;
    CRect m_plot;
    int m_previousRow;
    cairo_surface_t* m_scale;
    cairo_surface_t* m_trace;
    cairo_surface_t* m_composed;
    cairo_surface_t* m_window;
    cairo_t* m_traceCr;
    cairo_t* m_composedCr;
    cairo_t* m_windowCr;
};

} // namespace chart_bench
