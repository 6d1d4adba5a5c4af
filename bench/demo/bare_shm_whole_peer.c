/* What the presenter did before the server scrolled: a bare Xlib program that
 * draws the chart's picture in its own memory, scrolls the plot there by
 * moving its rows, draws the opened strip and the traces' new segments, and
 * puts the whole plot into the window through a shared-memory image every
 * step (writing the image again only once the server has said it read it),
 * paced like the real programs.
 *   bare_shm_whole_peer WIDTH HEIGHT STEPS_PER_SECOND [SECONDS] */
#include "bare_xlib_peer.h"

#include <X11/extensions/XShm.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>

static unsigned* g_pixels;
static int g_stride; /* pixels per row */

static void fill(int l, int t, int r, int b, unsigned colour) {
    for (int y = t; y < b; ++y) {
        for (int x = l; x < r; ++x) {
            g_pixels[y * g_stride + x] = colour;
        }
    }
}

static void line(int x0, int y0, int x1, int y1, unsigned colour) {
    const int n = abs(x1 - x0) > abs(y1 - y0) ? abs(x1 - x0) : abs(y1 - y0);
    for (int k = 0; k < n; ++k) {
        const int x = x0 + (x1 - x0) * k / n;
        const int y = y0 + (y1 - y0) * k / n;
        g_pixels[y * g_stride + x] = colour;
    }
}

static void draw_strip(const struct peer* p, int left) {
    fill(left, p->plot_top, p->plot_right, p->plot_bottom, 0x000080);
    for (int row = 1; row < kGridRows; ++row) {
        const int y = p->plot_top + row * (p->plot_bottom - p->plot_top) / kGridRows;
        for (int x = left - left % kGridSpacing; x < p->plot_right; x += kGridSpacing) {
            if (x >= left) {
                g_pixels[y * g_stride + x] = 0xC0C0C0;
            }
        }
    }
}

int main(int argc, char** argv) {
    struct peer p;
    if (!peer_open(&p, argc, argv, "bare_shm_whole_peer")) {
        return 2;
    }
    Display* d = p.display;
    if (!XShmQueryExtension(d)) {
        fprintf(stderr, "bare_shm_whole_peer: no shared-memory images\n");
        return 2;
    }
    p.completion = XShmGetEventBase(d) + ShmCompletion;
    XShmSegmentInfo segment;
    XImage* image = XShmCreateImage(d, DefaultVisual(d, DefaultScreen(d)), 24, ZPixmap, NULL,
                                    &segment, (unsigned)p.width, (unsigned)p.height);
    segment.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * p.height, IPC_CREAT | 0600);
    segment.shmaddr = image->data = shmat(segment.shmid, NULL, 0);
    segment.readOnly = True;
    XShmAttach(d, &segment);
    XSync(d, False);
    shmctl(segment.shmid, IPC_RMID, NULL);
    g_pixels = (unsigned*)image->data;
    g_stride = image->bytes_per_line / 4;
    GC gc = XCreateGC(d, p.window, 0, NULL);

    fill(0, 0, p.width, p.height, 0xC0C0C0);
    draw_strip(&p, p.plot_left);
    XShmPutImage(d, p.window, gc, image, 0, 0, 0, 0, (unsigned)p.width, (unsigned)p.height, True);
    XFlush(d);
    p.busy = 1;
    const unsigned colours[2] = {0x00FF00, 0xFFFF00};
    const double start = peer_now();
    int exposed = 0;
    while (peer_wait(&p, start, &exposed)) {
        while (p.busy) { /* the server's note that it read the last put */
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == p.completion) {
                p.busy = 0;
            } else if (e.type == Expose) {
                exposed = 1;
            }
        }
        const int w = p.plot_right - p.plot_left;
        for (int y = p.plot_top; y < p.plot_bottom; ++y) {
            unsigned* row = g_pixels + y * g_stride + p.plot_left;
            memmove(row, row + kStep, (size_t)(w - kStep) * sizeof *row);
        }
        draw_strip(&p, p.plot_right - kStep);
        for (int t = 0; t < 2; ++t) {
            line(p.plot_right - 6, peer_row(&p, p.steps - 1, t), p.plot_right - 2,
                 peer_row(&p, p.steps, t), colours[t]);
        }
        if (exposed) {
            XShmPutImage(d, p.window, gc, image, 0, 0, 0, 0, (unsigned)p.width, (unsigned)p.height,
                         True);
            exposed = 0;
        } else {
            XShmPutImage(d, p.window, gc, image, p.plot_left, p.plot_top, p.plot_left, p.plot_top,
                         (unsigned)w, (unsigned)(p.plot_bottom - p.plot_top), True);
        }
        p.busy = 1;
        XFlush(d);
    }
    printf("steps=%ld\n", p.steps);
    XShmDetach(d, &segment);
    XCloseDisplay(d);
    shmdt(segment.shmaddr);
    return 0;
}
