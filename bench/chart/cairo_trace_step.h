#pragma once
// One step of the trace as a cairo program draws it, shared by the two cairo
// peers: the plot's rows below its top edge move left by the step, the strip
// that opened on the right is filled with the background, and the new segment
// is stroked on pixel centres, six to two pixels inside the right edge.

#include "platform/core/geometry.h"

#include <cairo.h>

namespace chart_bench {

inline constexpr int kCairoStep = 4;

// `surface` is the one `cr` draws on; the strip is filled from `stripTop`
// down to the plot's bottom edge.
inline void cairo_trace_step(cairo_t* cr, cairo_surface_t* surface, const CRect& plot, int stripTop,
                             int previousRow, int row) {
    constexpr int kNewInset = 2;
    constexpr int kOldInset = 6;
    // A self-paint, clipped to the block; cairo makes the copy the overlap
    // needs.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, plot.left, plot.top + 1, plot.Width(), plot.Height());
    cairo_clip(cr);
    cairo_set_source_surface(cr, surface, -kCairoStep, 0);
    cairo_paint(cr);
    cairo_restore(cr);

    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, 0.0, 0.0, 0.25);
    cairo_rectangle(cr, plot.right - kCairoStep, stripTop, kCairoStep, plot.bottom - plot.top);
    cairo_fill(cr);

    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_move_to(cr, plot.right - kOldInset + 0.5, previousRow + 0.5);
    cairo_line_to(cr, plot.right - kNewInset + 0.5, row + 0.5);
    cairo_stroke(cr);
}

} // namespace chart_bench
