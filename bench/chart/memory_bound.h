#pragma once
// The least memory work a sample can cost: the scroll of the plot area as a
// memmove of its rows, and for a paint also the scale copy, the OR of the trace
// and the copy to the window, each as a plain loop over the same number of
// bytes. The chart is measured against these.

#include "platform/core/geometry.h"
#include "platform/gfx/bitmap.h"

namespace chart_bench {

class MemoryBound {
public:
    // `client` is the chart's client size, `plot` the area that scrolls and
    // `window` the size of the image the paint copies into.
    MemoryBound(CSize client, CRect plot, CSize window);

    // Moves the plot's rows left by `step` pixels.
    void scroll(int step);
    // Scale copy, OR of the trace, copy into the window image.
    void compose();

private:
    CRect m_plot;
    quendrel::gfx::Bitmap m_trace;
    quendrel::gfx::Bitmap m_scale;
    quendrel::gfx::Bitmap m_composed;
    quendrel::gfx::Bitmap m_window;
};

} // namespace chart_bench
