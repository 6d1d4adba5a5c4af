// The chart inside a GTK 4 program: GTK owns the loop and the window. A
// drawing area paints a cairo RGB24 image surface made over the chart
// surface's pixels; GLib's loop watches the platform's descriptor.
//
//   embed_gtk [--png PATH]     Space pauses, P saves PATH (chart.png)
//
// Under Xvfb, run with GSK_RENDERER=cairo (there is no GL to render with).

#include "live_chart.h"

#include "platform/afx/afx_platform.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

namespace {

// Maps a GDK key value to the platform's virtual-key code, or 0 for a key without one, which the
// callers take as "send no key". Letters are folded to upper case first, so 'p' and 'P' both give
// 'P'.
UINT VirtualKeyOf(guint keyval) {
    const guint upper = gdk_keyval_to_upper(keyval);
    if ((upper >= GDK_KEY_A && upper <= GDK_KEY_Z) ||
        (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)) {
        return static_cast<UINT>(upper); // the same codes as the virtual keys
    }
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) {
        // The function keys are consecutive in both sets: F5 is 4 past F1, giving 0x74.
        return 0x70 + static_cast<UINT>(keyval - GDK_KEY_F1); // VK_F1...VK_F12
    }
    switch (keyval) {
    case GDK_KEY_space:
        return VK_SPACE;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
        return VK_RETURN;
    case GDK_KEY_Escape:
        return VK_ESCAPE;
    case GDK_KEY_BackSpace:
        return VK_BACK;
    case GDK_KEY_Tab:
        return VK_TAB;
    case GDK_KEY_Left:
        return VK_LEFT;
    case GDK_KEY_Right:
        return VK_RIGHT;
    case GDK_KEY_Up:
        return VK_UP;
    case GDK_KEY_Down:
        return VK_DOWN;
    case GDK_KEY_Home:
        return VK_HOME;
    case GDK_KEY_End:
        return VK_END;
    case GDK_KEY_Page_Up:
        return VK_PRIOR;
    case GDK_KEY_Page_Down:
        return VK_NEXT;
    case GDK_KEY_Insert:
        return VK_INSERT;
    case GDK_KEY_Delete:
        return VK_DELETE;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
        return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
        return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
        return VK_MENU;
    default:
        return 0;
    }
}

UINT ModifiersOf(GdkModifierType held) {
    return ((held & GDK_SHIFT_MASK) != 0 ? MOD_SHIFT : 0) |
           ((held & GDK_CONTROL_MASK) != 0 ? MOD_CONTROL : 0) |
           ((held & GDK_ALT_MASK) != 0 ? MOD_ALT : 0);
}

// For signals that don't pass the modifier state along: it is taken from the event the controller
// is handling, so this is meaningful only inside a signal handler.
UINT ModifiersOf(GtkEventController* controller) {
    return ModifiersOf(gtk_event_controller_get_current_event_state(controller));
}

// Any button other than the secondary and the middle one counts as the left.
UINT ButtonOf(guint button) {
    switch (button) {
    case GDK_BUTTON_SECONDARY:
        return MK_RBUTTON;
    case GDK_BUTTON_MIDDLE:
        return MK_MBUTTON;
    default:
        return MK_LBUTTON;
    }
}

// The chart's widget and its surface.
struct ChartView {
    explicit ChartView(std::string pngPath) : surface(std::move(pngPath)) {}
    CLiveChartSurface surface;
    GtkWidget* area = nullptr;
    double lastX = 0;
    double lastY = 0;
};

// Runs the platform's ready work and asks for a paint when a frame is new.
void Pump(ChartView& view) {
    AfxPumpReady();
    if (view.surface.IsFrameReady()) {
        // The returned rectangle is dropped, since the whole widget is redrawn.
        view.surface.TakeDamage();
        // GTK 4 draws a widget whole: there is no queueing of a part of it.
        gtk_widget_queue_draw(view.area);
    }
}

void Draw(GtkDrawingArea*, cairo_t* cr, int, int, gpointer data) {
    auto& view = *static_cast<ChartView*>(data);
    CEmbeddedFrame frame;
    // Without a frame nothing is painted.
    if (!view.surface.GetFrame(frame)) {
        return;
    }
    // RGB24 is the surface's layout (0x00RRGGBB words): a view, not a copy,
    // made for this paint alone (GTK keeps what it drew from it).
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(frame.pPixels)),
        CAIRO_FORMAT_RGB24, frame.nWidth, frame.nHeight, frame.nStride);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    // Drops this function's own reference; the context holds another for as long as the image is
    // its source.
    cairo_surface_destroy(image);
}

void SendButton(GtkGestureClick* gesture, double x, double y, gpointer data, BOOL down) {
    auto& view = *static_cast<ChartView*>(data);
    // The gesture listens to every button, so it has to be asked which one this signal is about.
    const guint which = gtk_gesture_single_get_current_button(GTK_GESTURE_SINGLE(gesture));
    view.surface.SendMouseButton(static_cast<int>(x), static_cast<int>(y), ButtonOf(which), down,
                                 ModifiersOf(GTK_EVENT_CONTROLLER(gesture)));
    // Key events reach the chart only while the drawing area has the focus, so a click takes it.
    gtk_widget_grab_focus(view.area);
}

// Hooks the widget's painting, sizing and input to the surface. Each lambda captures nothing, and
// its leading + turns it into the plain function pointer that G_CALLBACK can cast; the view
// arrives as user data instead. gtk_widget_add_controller takes ownership of each controller, so
// none is released here.
void Connect(ChartView& view) {
    GtkWidget* area = view.area;
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(area), Draw, &view, nullptr);
    g_signal_connect(area, "resize", G_CALLBACK(+[](GtkDrawingArea*, int w, int h, gpointer data) {
                         auto& v = *static_cast<ChartView*>(data);
                         // The surface takes the widget's new size, and Pump runs at once rather
                         // than at the next wake-up. The line printed afterwards gives the chart's
                         // place and size in the window.
                         v.surface.Resize(w, h);
                         Pump(v);
                         std::printf("drawn 0 0 %d %d\n", w, h);
                         std::fflush(stdout);
                     }),
                     &view);

    GtkEventController* motion = gtk_event_controller_motion_new();
    g_signal_connect(
        motion, "motion",
        G_CALLBACK(+[](GtkEventControllerMotion* c, double x, double y, gpointer data) {
            auto& v = *static_cast<ChartView*>(data);
            // The scroll signal carries no position, so the wheel handler uses the one kept here.
            v.lastX = x;
            v.lastY = y;
            v.surface.SendMouseMove(static_cast<int>(x), static_cast<int>(y),
                                    ModifiersOf(GTK_EVENT_CONTROLLER(c)));
        }),
        &view);
    g_signal_connect(motion, "leave", G_CALLBACK(+[](GtkEventControllerMotion*, gpointer data) {
                         static_cast<ChartView*>(data)->surface.SendMouseLeave();
                     }),
                     &view);
    gtk_widget_add_controller(area, motion);

    GtkGesture* click = gtk_gesture_click_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(click), 0); // every button
    g_signal_connect(click, "pressed",
                     G_CALLBACK(+[](GtkGestureClick* g, int, double x, double y, gpointer data) {
                         SendButton(g, x, y, data, TRUE);
                     }),
                     &view);
    g_signal_connect(click, "released",
                     G_CALLBACK(+[](GtkGestureClick* g, int, double x, double y, gpointer data) {
                         SendButton(g, x, y, data, FALSE);
                     }),
                     &view);
    gtk_widget_add_controller(area, GTK_EVENT_CONTROLLER(click));

    // The discrete flag makes GTK report whole notches instead of the fractions a touchpad gives.
    GtkEventController* scroll =
        gtk_event_controller_scroll_new(static_cast<GtkEventControllerScrollFlags>(
            GTK_EVENT_CONTROLLER_SCROLL_VERTICAL | GTK_EVENT_CONTROLLER_SCROLL_DISCRETE));
    g_signal_connect(
        scroll, "scroll",
        G_CALLBACK(+[](GtkEventControllerScroll* c, double, double dy, gpointer data) -> gboolean {
            auto& v = *static_cast<ChartView*>(data);
            // GTK's notch down is +1; the platform's is -120.
            v.surface.SendMouseWheel(static_cast<int>(v.lastX), static_cast<int>(v.lastY),
                                     static_cast<int>(-dy * 120),
                                     ModifiersOf(GTK_EVENT_CONTROLLER(c)));
            return TRUE;
        }),
        &view);
    gtk_widget_add_controller(area, scroll);

    GtkEventController* keys = gtk_event_controller_key_new();
    g_signal_connect(keys, "key-pressed",
                     G_CALLBACK(+[](GtkEventControllerKey*, guint keyval, guint,
                                    GdkModifierType state, gpointer data) -> gboolean {
                         auto& v = *static_cast<ChartView*>(data);
                         // A press can send two things, the key and then its text: 'a' gives the
                         // key 'A' and the text "a". Enter has a key code but no printable
                         // character, so it sends the key alone.
                         if (const UINT vk = VirtualKeyOf(keyval)) {
                             v.surface.SendKey(vk, TRUE, ModifiersOf(state));
                         }
                         if (const gunichar c = gdk_keyval_to_unicode(keyval);
                             g_unichar_isprint(c)) {
                             // g_unichar_to_utf8 writes at most 6 bytes and no terminator; the
                             // zeroed array supplies it.
                             char text[8] = {};
                             g_unichar_to_utf8(c, text);
                             v.surface.SendText(text);
                         }
                         // Claims every press, even one without a code, so that GTK doesn't act on
                         // it as well, for example by moving the focus on Tab.
                         return TRUE;
                     }),
                     &view);
    g_signal_connect(keys, "key-released",
                     G_CALLBACK(+[](GtkEventControllerKey*, guint keyval, guint,
                                    GdkModifierType state, gpointer data) {
                         if (const UINT vk = VirtualKeyOf(keyval)) {
                             static_cast<ChartView*>(data)->surface.SendKey(vk, FALSE,
                                                                            ModifiersOf(state));
                         }
                     }),
                     &view);
    gtk_widget_add_controller(area, keys);

    GtkEventController* focus = gtk_event_controller_focus_new();
    g_signal_connect(focus, "enter", G_CALLBACK(+[](GtkEventControllerFocus*, gpointer data) {
                         static_cast<ChartView*>(data)->surface.SendFocus(TRUE);
                     }),
                     &view);
    g_signal_connect(focus, "leave", G_CALLBACK(+[](GtkEventControllerFocus*, gpointer data) {
                         static_cast<ChartView*>(data)->surface.SendFocus(FALSE);
                     }),
                     &view);
    gtk_widget_add_controller(area, focus);
}

} // namespace

int main(int argc, char** argv) {
    gtk_init();
    // The platform belongs to GTK's thread, the one that runs its loop.
    CPlatform platform(argc, argv, AfxCreateEmbeddedBackend());
    if (!platform.IsReady()) {
        std::fprintf(stderr, "%s\n", platform.GetError());
        return 1;
    }
    ChartView view(PngPathFromArguments(argc, argv));
    if (!view.surface.Create(640, 300)) {
        return 1;
    }

    GtkWidget* window = gtk_window_new();
    gtk_window_set_title(GTK_WINDOW(window), "Quendrel in GTK");
    // Without decorations the drawing area is the window's top-left.
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    view.area = gtk_drawing_area_new();
    // The requested content size equals the surface's 640 by 300, so the chart starts out at the
    // size it was created with.
    gtk_drawing_area_set_content_width(GTK_DRAWING_AREA(view.area), 640);
    gtk_drawing_area_set_content_height(GTK_DRAWING_AREA(view.area), 300);
    // A drawing area doesn't accept the focus by default, and the grabs here and in SendButton
    // would fail.
    gtk_widget_set_focusable(view.area, TRUE);
    gtk_window_set_child(GTK_WINDOW(window), view.area);
    // Needs view.area, and comes before the window is presented so that the first resize and paint
    // find their handlers.
    Connect(view);

    // GLib's loop watches the platform's descriptor: readable when a worker
    // posted, a feed woke the chart, input waits or a timer is due.
    const guint watch = g_unix_fd_add(
        AfxGetWakeDescriptor(), G_IO_IN,
        +[](int, GIOCondition, gpointer data) -> gboolean {
            Pump(*static_cast<ChartView*>(data));
            // Keeps the watch installed; returning G_SOURCE_REMOVE would end it after the first
            // wake-up.
            return G_SOURCE_CONTINUE;
        },
        &view);
    bool open = true;
    g_signal_connect(
        window, "destroy",
        G_CALLBACK(+[](GtkWidget*, gpointer flag) { *static_cast<bool*>(flag) = false; }), &open);
    gtk_window_present(GTK_WINDOW(window));
    gtk_widget_grab_focus(view.area);
    // Handles what is already pending from the setup before the loop first blocks.
    Pump(view);
    while (open) {
        // Blocks until a source is ready, then dispatches it. The destroy handler runs inside such
        // a call, so `open` is tested again right after it.
        g_main_context_iteration(nullptr, TRUE);
    }
    // The watch holds the view's address, so it is removed before the view goes out of scope.
    g_source_remove(watch);
    return 0;
}
