/* Starts a program and reports, in milliseconds from just before it was
 * started, when its first top-level window was mapped and when that window
 * first showed anything but black: its first frame. The program keeps
 * running; its process id is printed for the caller.
 *
 *   first_frame PROGRAM [ARGS...]
 *   prints: pid=<pid> mapped_ms=<t> first_frame_ms=<t>
 * The program's own output goes to standard error.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* Whether any pixel of the window differs from black. */
static int shows_something(Display* display, Window window) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable) {
        return 0;
    }
    XImage* image =
        XGetImage(display, window, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    if (image == NULL) {
        return 0;
    }
    int found = 0;
    for (int y = 0; y < a.height && !found; y += 3) {
        for (int x = 0; x < a.width; x += 3) {
            if ((XGetPixel(image, x, y) & 0xFFFFFFu) != 0) {
                found = 1;
                break;
            }
        }
    }
    XDestroyImage(image);
    return found;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: first_frame PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "first_frame: no display\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        /* The caller reads this program's output to its end: the child must
         * not hold it open. */
        dup2(2, 1);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    Window window = 0;
    double mapped = -1;
    while (window == 0) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.type == MapNotify && e.xmap.event == DefaultRootWindow(display) &&
            !e.xmap.override_redirect) {
            window = e.xmap.window;
            mapped = now_ms() - start;
        }
    }
    double shown = -1;
    for (int tries = 0; tries < 20000; ++tries) {
        if (shows_something(display, window)) {
            shown = now_ms() - start;
            break;
        }
        usleep(200);
    }
    printf("pid=%d mapped_ms=%.2f first_frame_ms=%.2f\n", (int)pid, mapped, shown);
    XCloseDisplay(display);
    return shown < 0 ? 1 : 0;
}
