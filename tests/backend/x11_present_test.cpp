// The X11 presenter on a real X server: after steps that scroll a block and
// write a strip (sent as moves and writes), another window laid over the
// picture and moved away, an expose, a resize and a maximise, the window's
// pixels as the server holds them equal the image.

// The test framework first: Xlib's macros (None) clash with its names.
#include <gtest/gtest.h>

#include "platform/backend/x11_shm_present.h"
#include "platform/core/damage_record.h"
#include "platform/gfx/bitmap.h"
#include "tests/support/xvfb_server.h"

#include <X11/Xutil.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using quendrel::core::DamageRecord;
using quendrel::gfx::Bitmap;
using quendrel::gfx::Pixel;

class X11Present : public ::testing::Test {
protected:
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override {
        const std::string xvfb = quendrel::testing::find_program("Xvfb");
        if (xvfb.empty()) {
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
        }
        if (s_server == nullptr) {
            s_server = std::make_unique<quendrel::testing::Xvfb>();
            ASSERT_TRUE(s_server->start(xvfb)) << "could not start " << xvfb;
        }
        setenv("DISPLAY", s_server->display().c_str(), 1);
        m_display = XOpenDisplay(s_server->display().c_str());
        ASSERT_NE(m_display, nullptr);
        m_presenter = quendrel::backend::X11ShmPresenter::create();
        ASSERT_NE(m_presenter, nullptr) << "the server has shared-memory images";
    }

    void TearDown() override {
        if (m_presenter != nullptr && m_window != 0) {
            m_presenter->forget(m_window);
        }
        m_presenter.reset();
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }

    ::Window make_window(int x, int y, int width, int height, unsigned long background) {
        const ::Window w = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), x, y,
                                               static_cast<unsigned>(width),
                                               static_cast<unsigned>(height), 0, 0, background);
        XMapRaised(m_display, w);
        XSync(m_display, False);
        return w;
    }

    // The image as the window now shows it outside `hidden` (window
    // coordinates), read once the presenter's requests have all been carried
    // out.
    int mismatches(const Bitmap& image, const CRect& hidden = CRect()) {
        m_presenter->sync();
        XImage* shown = XGetImage(m_display, m_window, 0, 0, static_cast<unsigned>(image.width()),
                                  static_cast<unsigned>(image.height()), AllPlanes, ZPixmap);
        if (shown == nullptr) {
            return -1;
        }
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!hidden.PtInRect(POINT{x, y})) {
                    wrong += (XGetPixel(shown, x, y) & 0xFFFFFF) != image.at(x, y) ? 1 : 0;
                }
            }
        }
        XDestroyImage(shown);
        return wrong;
    }

    // A chart's step: the plot's block left by four columns, the strip it
    // opened and a pixel elsewhere written, told as a move and writes.
    void step(Bitmap& image, DamageRecord& record) {
        const CRect block(8, 6, image.width() - 8, image.height() - 6);
        const CRect from(block.left + 4, block.top, block.right, block.bottom);
        for (int y = block.top; y < block.bottom; ++y) {
            Pixel* row = image.pixels().data() + static_cast<std::size_t>(y) * image.width();
            std::memmove(row + block.left, row + from.left,
                         static_cast<std::size_t>(from.Width()) * sizeof(Pixel));
            for (int x = block.right - 4; x < block.right; ++x) {
                row[x] = static_cast<Pixel>(m_random()) & 0xFFFFFF;
            }
        }
        record.add_move(from, CPoint(-4, 0));
        record.add_write(CRect(block.right - 4, block.top, block.right, block.bottom));
        const int x = static_cast<int>(m_random() % static_cast<unsigned>(image.width()));
        image.pixels()[static_cast<std::size_t>(x)] = static_cast<Pixel>(m_random()) & 0xFFFFFF;
        record.add_write(CRect(x, 0, x + 1, 1));
    }

    Bitmap random_image(int width, int height) {
        Bitmap image(width, height);
        for (Pixel& p : image.pixels()) {
            p = static_cast<Pixel>(m_random()) & 0xFFFFFF;
        }
        return image;
    }

    // Steps, each presented on its own or two to a frame.
    void steps(Bitmap& image, int count, bool check) {
        for (int i = 0; i < count; ++i) {
            DamageRecord record;
            step(image, record);
            if (i % 3 == 2) {
                step(image, record);
            }
            ASSERT_TRUE(m_presenter->present(m_window, image, record));
            if (check) {
                ASSERT_EQ(mismatches(image), 0) << "after step " << i;
            }
        }
    }

    static inline std::unique_ptr<quendrel::testing::Xvfb> s_server;
    Display* m_display = nullptr;
    std::unique_ptr<quendrel::backend::X11ShmPresenter> m_presenter;
    ::Window m_window = 0;
    std::mt19937 m_random{7};
};

TEST_F(X11Present, TheWindowShowsTheImageThroughStepsCoverExposeResizeAndMaximise) {
    m_window = make_window(10, 10, 300, 200, 0);
    Bitmap image = random_image(300, 200);
    ASSERT_TRUE(
        m_presenter->present(m_window, image, DamageRecord::written(CRect(0, 0, 300, 200))));
    ASSERT_EQ(mismatches(image), 0) << "the first frame";
    ASSERT_NO_FATAL_FAILURE(steps(image, 12, true));

    // Another window over part of the plot: a move reads pixels from under
    // it, the server says it could not, and the window is shown whole, as
    // the loop does when idle. Everywhere else the window is right.
    const CRect hidden(150, 40, 230, 140);
    const ::Window cover =
        make_window(10 + hidden.left, 10 + hidden.top, hidden.Width(), hidden.Height(), 0xFF00FF);
    int shownWhole = 0;
    for (int i = 0; i < 6; ++i) {
        DamageRecord record;
        step(image, record);
        ASSERT_TRUE(m_presenter->present(m_window, image, record));
        m_presenter->sync();
        std::vector<::Window> again;
        m_presenter->take_events(again);
        if (!again.empty()) {
            ASSERT_EQ(again, std::vector<::Window>{m_window});
            ++shownWhole;
            ASSERT_TRUE(m_presenter->present(m_window, image,
                                             DamageRecord::written(CRect(0, 0, 300, 200))));
        }
        ASSERT_EQ(mismatches(image, hidden), 0) << "step " << i << " under the other window";
    }
    EXPECT_EQ(shownWhole, 6) << "every move read from under the other window";
    // It goes: what it uncovers is exposed, and an expose presents the whole
    // image.
    XDestroyWindow(m_display, cover);
    XSync(m_display, False);
    ASSERT_TRUE(
        m_presenter->present(m_window, image, DamageRecord::written(CRect(0, 0, 300, 200))));
    ASSERT_EQ(mismatches(image), 0) << "after the expose";
    ASSERT_NO_FATAL_FAILURE(steps(image, 4, true));

    // A new size, then the whole screen: the image of that size, whole.
    for (const CSize size : {CSize(420, 150), CSize(640, 480)}) {
        XMoveResizeWindow(m_display, m_window, 0, 0, static_cast<unsigned>(size.cx),
                          static_cast<unsigned>(size.cy));
        XSync(m_display, False);
        image = random_image(size.cx, size.cy);
        ASSERT_TRUE(m_presenter->present(m_window, image,
                                         DamageRecord::written(CRect(0, 0, size.cx, size.cy))));
        ASSERT_EQ(mismatches(image), 0) << "at " << size.cx << "x" << size.cy;
        ASSERT_NO_FATAL_FAILURE(steps(image, 4, true));
    }
}

} // namespace
