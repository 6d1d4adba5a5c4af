#include "bench/chart/cairo_direct_peer.h"
#include "bench/chart/cairo_trace_step.h"

namespace chart_bench {

CairoDirectPeer::CairoDirectPeer(CSize client, CRect plot, CSize window, CPoint at)
    : m_client(client), m_plot(plot), m_at(at), m_previousRow((plot.top + plot.bottom) / 2),
      m_image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, client.cx, client.cy)),
      m_window(cairo_image_surface_create(CAIRO_FORMAT_RGB24, window.cx, window.cy)),
      m_imageCr(cairo_create(m_image)), m_windowCr(cairo_create(m_window)) {
    // A dark blue background with the scale's frame drawn once, as the
    // program would draw its picture before the first sample.
    cairo_set_operator(m_imageCr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(m_imageCr, 0.0, 0.0, 0.25);
    cairo_paint(m_imageCr);
    cairo_set_antialias(m_imageCr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(m_imageCr, 1.0);
    cairo_set_source_rgb(m_imageCr, 0.75, 0.75, 1.0);
    cairo_rectangle(m_imageCr, plot.left - 0.5, plot.top - 0.5, plot.Width() + 1,
                    plot.Height() + 1);
    cairo_stroke(m_imageCr);
    cairo_set_operator(m_windowCr, CAIRO_OPERATOR_SOURCE);
}

CairoDirectPeer::~CairoDirectPeer() {
    cairo_destroy(m_windowCr);
    cairo_destroy(m_imageCr);
    cairo_surface_destroy(m_window);
    cairo_surface_destroy(m_image);
}

void CairoDirectPeer::step(int row) {
    cairo_trace_step(m_imageCr, m_image, m_plot, m_plot.top + 1, m_previousRow, row);
    m_previousRow = row;
    cairo_surface_flush(m_image);

    // The one copy that brings the window up to date.
    cairo_set_source_surface(m_windowCr, m_image, m_at.x, m_at.y);
    cairo_rectangle(m_windowCr, m_at.x, m_at.y, m_client.cx, m_client.cy);
    cairo_fill(m_windowCr);
    cairo_surface_flush(m_window);
}

} // namespace chart_bench
