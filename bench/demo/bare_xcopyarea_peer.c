/* The physical limit of a step on an X server: a bare Xlib program that
 * draws the chart's picture in a server-side pixmap, scrolls the plot there
 * with XCopyArea, draws the opened strip (background, grid dots, the traces'
 * new segments) and copies the plot to the window, paced like the real
 * programs.
 *   bare_xcopyarea_peer WIDTH HEIGHT STEPS_PER_SECOND [SECONDS] */
#include "bare_xlib_peer.h"

static void draw_strip(Display* d, Drawable to, GC gc, const struct peer* p, int left) {
    XSetForeground(d, gc, 0x000080);
    XFillRectangle(d, to, gc, left, p->plot_top, (unsigned)(p->plot_right - left),
                   (unsigned)(p->plot_bottom - p->plot_top));
    XSetForeground(d, gc, 0xC0C0C0);
    for (int row = 1; row < kGridRows; ++row) {
        const int y = p->plot_top + row * (p->plot_bottom - p->plot_top) / kGridRows;
        for (int x = left - left % kGridSpacing; x < p->plot_right; x += kGridSpacing) {
            if (x >= left) {
                XDrawPoint(d, to, gc, x, y);
            }
        }
    }
}

int main(int argc, char** argv) {
    struct peer p;
    if (!peer_open(&p, argc, argv, "bare_xcopyarea_peer")) {
        return 2;
    }
    Display* d = p.display;
    XGCValues values;
    values.graphics_exposures = False;
    GC gc = XCreateGC(d, p.window, GCGraphicsExposures, &values);
    Pixmap back = XCreatePixmap(d, p.window, (unsigned)p.width, (unsigned)p.height, 24);
    XSetForeground(d, gc, 0xC0C0C0);
    XFillRectangle(d, back, gc, 0, 0, (unsigned)p.width, (unsigned)p.height);
    draw_strip(d, back, gc, &p, p.plot_left);
    XSetForeground(d, gc, 0xFFFFFF);
    XDrawRectangle(d, back, gc, p.plot_left - 1, p.plot_top - 1,
                   (unsigned)(p.plot_right - p.plot_left + 1),
                   (unsigned)(p.plot_bottom - p.plot_top + 1));
    XCopyArea(d, back, p.window, gc, 0, 0, (unsigned)p.width, (unsigned)p.height, 0, 0);
    XFlush(d);
    const unsigned long colours[2] = {0x00FF00, 0xFFFF00};
    const double start = peer_now();
    int exposed = 0;
    while (peer_wait(&p, start, &exposed)) {
        const int w = p.plot_right - p.plot_left;
        XCopyArea(d, back, back, gc, p.plot_left + kStep, p.plot_top, (unsigned)(w - kStep),
                  (unsigned)(p.plot_bottom - p.plot_top), p.plot_left, p.plot_top);
        draw_strip(d, back, gc, &p, p.plot_right - kStep);
        for (int t = 0; t < 2; ++t) {
            XSetForeground(d, gc, colours[t]);
            XDrawLine(d, back, gc, p.plot_right - 6, peer_row(&p, p.steps - 1, t), p.plot_right - 2,
                      peer_row(&p, p.steps, t));
        }
        if (exposed) {
            XCopyArea(d, back, p.window, gc, 0, 0, (unsigned)p.width, (unsigned)p.height, 0, 0);
            exposed = 0;
        } else {
            XCopyArea(d, back, p.window, gc, p.plot_left, p.plot_top, (unsigned)w,
                      (unsigned)(p.plot_bottom - p.plot_top), p.plot_left, p.plot_top);
        }
        XFlush(d);
    }
    printf("steps=%ld\n", p.steps);
    XCloseDisplay(d);
    return 0;
}
