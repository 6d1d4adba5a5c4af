/* What the two bare Xlib peers share: a window of the given size with a plot
 * inset like a chart's, a clock that paces the steps the way the real
 * programs are paced (the loop sleeps in poll on the X connection until the
 * next step is due), and the picture's geometry: a navy plot with a frame,
 * rows of grid dots and two traces, scrolled four pixels to the left per
 * step. */
#ifndef QUENDREL_BARE_XLIB_PEER_H
#define QUENDREL_BARE_XLIB_PEER_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <math.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { kStep = 4, kGridRows = 9, kGridSpacing = 8 };

struct peer {
    Display* display;
    Window window;
    int width, height;
    int plot_left, plot_top, plot_right, plot_bottom;
    double rate;
    double seconds;
    long steps;
    int completion; /* the shared-memory peer's completion event type, else 0 */
    int busy;       /* a put the server has not yet said it read */
};

static double peer_now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* Arguments: WIDTH HEIGHT STEPS_PER_SECOND SECONDS (0: until killed). */
static int peer_open(struct peer* p, int argc, char** argv, const char* name) {
    if (argc < 4) {
        fprintf(stderr, "usage: %s WIDTH HEIGHT STEPS_PER_SECOND [SECONDS]\n", name);
        return 0;
    }
    p->width = atoi(argv[1]);
    p->height = atoi(argv[2]);
    p->rate = atof(argv[3]);
    p->seconds = argc > 4 ? atof(argv[4]) : 0.0;
    p->steps = 0;
    p->completion = 0;
    p->busy = 0;
    p->display = XOpenDisplay(NULL);
    if (p->display == NULL || p->width < 40 || p->height < 40 || p->rate <= 0) {
        fprintf(stderr, "%s: no display or a bad size or rate\n", name);
        return 0;
    }
    /* A chart's insets: labels on the left, a title below. */
    p->plot_left = 56;
    p->plot_top = 8;
    p->plot_right = p->width - 8;
    p->plot_bottom = p->height - 24;
    p->window = XCreateSimpleWindow(p->display, DefaultRootWindow(p->display), 0, 0,
                                    (unsigned)p->width, (unsigned)p->height, 0, 0, 0xC0C0C0);
    XStoreName(p->display, p->window, name);
    XSelectInput(p->display, p->window, ExposureMask | StructureNotifyMask);
    XMapWindow(p->display, p->window);
    for (;;) {
        XEvent e;
        XNextEvent(p->display, &e);
        if (e.type == MapNotify) {
            break;
        }
    }
    return 1;
}

/* The trace's row for step k of trace t. */
static int peer_row(const struct peer* p, long k, int t) {
    const double v = t == 0 ? sin((double)k * 0.1) : 0.5 * cos((double)k * 0.028);
    const int h = p->plot_bottom - p->plot_top;
    return p->plot_top + h / 2 - (int)(v * (h / 2 - 2));
}

/* Sleeps in poll on the connection until the next step is due, reading what
 * the server sent meanwhile (exposes: `exposed` is set). False once the
 * run's seconds are over. */
static int peer_wait(struct peer* p, double start, int* exposed) {
    const double due = start + (double)(p->steps + 1) / p->rate;
    for (;;) {
        while (XPending(p->display) > 0) {
            XEvent e;
            XNextEvent(p->display, &e);
            if (e.type == Expose) {
                *exposed = 1;
            } else if (p->completion != 0 && e.type == p->completion) {
                p->busy = 0;
            }
        }
        const double left = due - peer_now();
        if (left <= 0) {
            break;
        }
        struct pollfd fd = {ConnectionNumber(p->display), POLLIN, 0};
        poll(&fd, 1, (int)ceil(left * 1000.0));
    }
    ++p->steps;
    return p->seconds <= 0 || peer_now() - start < p->seconds;
}

#endif
