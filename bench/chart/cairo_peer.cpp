/*
 * Keeps scale, trace, composed picture and window on four separate surfaces and updates them in
 * two stages. A push changes only the trace surface and remembers the row where the next segment
 * starts. The window shows that push only after a paint, which rebuilds the composed picture from
 * scale and trace and copies it over.
 */
#include "bench/chart/cairo_peer.h"
#include "bench/chart/cairo_trace_step.h"

#include <cstdint>

namespace chart_bench {

namespace {

cairo_surface_t* make_surface(CSize size) {
    return cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.cx, size.cy);
}

void fill_all(cairo_surface_t* surface, double r, double g, double b) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
}

unsigned pixel_at(cairo_surface_t* surface, int x, int y) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // The stride counts bytes, so the row offset is applied before the cast to 32-bit pixels; the
    // mask below drops RGB24's unused top byte.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<long>(y) * stride);
    return row[x] & 0xFFFFFFu;
}

} // namespace

CairoPeer::CairoPeer(CSize client, CRect plot, CSize window)
    : m_client(client), m_plot(plot), m_previousRow((plot.top + plot.bottom) / 2),
      m_scale(make_surface(client)), m_trace(make_surface(client)),
      m_composed(make_surface(client)), m_window(make_surface(window)),
      m_traceCr(cairo_create(m_trace)), m_composedCr(cairo_create(m_composed)),
      m_windowCr(cairo_create(m_window)) {
    // The demonstration's colours: a light scale over a dark blue background.
    fill_all(m_scale, 0.75, 0.75, 1.0);
    fill_all(m_trace, 0.0, 0.0, 0.25);
    // cairo_trace_step sets neither antialiasing nor line width, so both must stay in force on
    // this context for every push.
    cairo_set_antialias(m_traceCr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(m_traceCr, 1.0);
}

CairoPeer::~CairoPeer() {
    cairo_destroy(m_windowCr);
    cairo_destroy(m_composedCr);
    cairo_destroy(m_traceCr);
    cairo_surface_destroy(m_window);
    cairo_surface_destroy(m_composed);
    cairo_surface_destroy(m_trace);
    cairo_surface_destroy(m_scale);
}

void CairoPeer::push(int row) {
    cairo_trace_step(m_traceCr, m_trace, m_plot, m_plot.top, m_previousRow, row);
    m_previousRow = row;
}

void CairoPeer::paint() {
    // The previous paint left this context on ADD, so SOURCE must be set again for the scale to
    // replace the old picture.
    cairo_set_operator(m_composedCr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(m_composedCr, m_scale, 0, 0);
    cairo_paint(m_composedCr);
    // ADD saturates per channel: the background's blue 0.25 on the scale's 1.0 stays 1.0, while a
    // white trace pixel comes out white.
    cairo_set_operator(m_composedCr, CAIRO_OPERATOR_ADD);
    cairo_set_source_surface(m_composedCr, m_trace, 0, 0);
    cairo_paint(m_composedCr);

    cairo_set_operator(m_windowCr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(m_windowCr, m_composed, 0, 0);
    cairo_rectangle(m_windowCr, 0, 0, m_client.cx, m_client.cy);
    cairo_fill(m_windowCr);
    cairo_surface_flush(m_window);
}

unsigned CairoPeer::trace_pixel(int x, int y) const {
    return pixel_at(m_trace, x, y);
}

unsigned CairoPeer::window_pixel(int x, int y) const {
    return pixel_at(m_window, x, y);
}

} // namespace chart_bench
