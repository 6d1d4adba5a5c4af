/*
 * The constructor fills the trace and scale images with patterns; scroll() shifts rows inside the
 * trace, and compose() merges both into a third image and copies that to the window image.
 */
#include "bench/chart/memory_bound.h"

#include <algorithm>
#include <cstring>

namespace chart_bench {

using quendrel::gfx::Bitmap;
using quendrel::gfx::Pixel;

namespace {

void scramble(Bitmap& image, Pixel seed) {
    for (std::size_t i = 0; i < image.pixels().size(); ++i) {
        image.pixels()[i] = static_cast<Pixel>((i + seed) * 2654435761u) & 0xFFFFFFu;
    }
}

} // namespace

// Each window side is at least the client's, so compose()'s row copies fit: client width 339 with
// window width 300 gives 339.
MemoryBound::MemoryBound(CSize client, CRect plot, CSize window)
    : m_plot(plot), m_trace(client.cx, client.cy), m_scale(client.cx, client.cy),
      m_composed(client.cx, client.cy),
      m_window(std::max(window.cx, client.cx), std::max(window.cy, client.cy)) {
    scramble(m_trace, 1);
    scramble(m_scale, 2);
}

void MemoryBound::scroll(int step) {
    // The chart moves a block as wide as the plot from one step to the right,
    // clipped to the image.
    const int width = std::min(m_plot.Width(), m_trace.width() - m_plot.left - step);
    // A negative width would become a huge size_t in the memmove.
    if (width <= 0) {
        return;
    }
    for (int y = m_plot.top + 1; y <= m_plot.bottom && y < m_trace.height(); ++y) {
        Pixel* row = m_trace.row(y) + m_plot.left;
        // Source and destination overlap when step is less than width, which memcpy does not
        // allow.
        std::memmove(row, row + step, static_cast<std::size_t>(width) * sizeof(Pixel));
    }
}

void MemoryBound::compose() {
    const std::size_t n = m_composed.pixels().size();
    // Overwriting first keeps the OR from accumulating bits of earlier calls.
    std::memcpy(m_composed.pixels().data(), m_scale.pixels().data(), n * sizeof(Pixel));
    Pixel* out = m_composed.pixels().data();
    const Pixel* trace = m_trace.pixels().data();
    for (std::size_t i = 0; i < n; ++i) {
        out[i] |= trace[i];
    }
    const std::size_t rowBytes = static_cast<std::size_t>(m_composed.width()) * sizeof(Pixel);
    // Copied by row because the window image may be wider.
    for (int y = 0; y < m_composed.height(); ++y) {
        std::memcpy(m_window.row(y), m_composed.row(y), rowBytes);
    }
}

} // namespace chart_bench
