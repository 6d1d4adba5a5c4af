/*
 * Draws text through the GDI calls onto an in-memory surface and checks where the pixels land and
 * which colours they have. Paper, text and cell background have distinct colours, so a scan of the
 * pixels can tell them apart. The fixture's drawing helper also records the text's extent and
 * metrics, from which the tests work out the expected box. The remaining tests cover face
 * matching, the meaning of the font height, and what happens with an unknown face or no font
 * files.
 */
#include "gdi_fixture.h"
#include "platform/gfx/font.h"

#include <gtest/gtest.h>

#include <cstring>

namespace quendrel::gfx {
namespace {

using testing::MemorySurface;

constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 200);
constexpr COLORREF kCell = RGB(0, 200, 0);

// The escapement is in tenths of a degree, so 900 is a quarter turn anticlockwise. A positive
// height sets the cell height, a negative one the em. The caller owns the font and deletes it once
// it is no longer selected.
HFONT chart_font(int escapement, int height = 14) {
    return CreateFontA(height, 0, escapement, 0, 300, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0,
                       FF_SWISS, "Arial");
}

// The bounding box of every pixel that is not paper.
CRect drawn_box(const Bitmap& b) {
    // The box starts inside out, so the first pixel found sets all four sides.
    CRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            if (b.at(x, y) != pixel_from_colorref(kPaper)) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                // Right and bottom are exclusive, hence the plus one: a single pixel at x = 31
                // gives right = 32.
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
        }
    }
    // Without any drawn pixel the box is still inside out; it becomes an empty CRect so that
    // callers can compare against CRect().
    return box.left > box.right ? CRect() : box;
}

class TextOnSurface : public ::testing::Test {
protected:
    // Leaves the background mode as it finds it, so a test that wants transparent text sets that
    // before calling. The extent and metrics describe the latest call.
    void draw(HFONT font, UINT align, const char* text, int x, int y) {
        HGDIOBJ old = SelectObject(surface.dc(), reinterpret_cast<HGDIOBJ>(font));
        SetTextAlign(surface.dc(), align);
        SetTextColor(surface.dc(), kInk);
        SetBkColor(surface.dc(), kCell);
        TextOutA(surface.dc(), x, y, text, static_cast<int>(std::strlen(text)));
        // Both measurements depend on the selected font, so they must come before the old one is
        // put back.
        GetTextExtentPoint32A(surface.dc(), text, static_cast<int>(std::strlen(text)), &extent);
        GetTextMetricsA(surface.dc(), &metrics);
        // Deselecting here lets the caller delete its font straight after the call.
        SelectObject(surface.dc(), old);
    }
    MemorySurface surface{300, 200, kPaper};
    SIZE extent{};
    TEXTMETRICA metrics{};
};

struct AlignCase {
    UINT align;
    int escapement;
};

// The fixture already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class TextBox : public TextOnSurface, public ::testing::WithParamInterface<AlignCase> {};

// The opaque cells cover exactly the text box, placed by the alignment and
// turned with the escapement about the reference point.
TEST_P(TextBox, CellsCoverTheAlignedBox) {
    const AlignCase c = GetParam();
    HFONT font = chart_font(c.escapement);
    const int x = 150, y = 100;
    draw(font, c.align, "Hg-10.0", x, y);
    DeleteObject(font);
    const int w = extent.cx;
    const int h = metrics.tmHeight;
    // With no width the expected box would be degenerate and the comparison would prove nothing.
    ASSERT_GT(w, 0);
    // Along the baseline (u) and across it (v, downwards from the reference).
    int u0 = 0;
    // TA_CENTER contains the TA_RIGHT bit, so the masked value is compared as a whole; testing the
    // bit alone would take centred text for right-aligned. TA_BASELINE and TA_BOTTOM overlap in
    // the same way below.
    if ((c.align & TA_CENTER) == TA_RIGHT) {
        u0 = -w;
    } else if ((c.align & TA_CENTER) == TA_CENTER) {
        // The division truncates towards zero, so an odd width leaves its extra pixel on the
        // right: w = 41 gives u0 = -20 and a box from -20 to 21.
        u0 = -w / 2;
    }
    int v0 = 0;
    if ((c.align & TA_BASELINE) == TA_BASELINE) {
        v0 = -metrics.tmAscent;
    } else if ((c.align & TA_BASELINE) == TA_BOTTOM) {
        v0 = -h;
    }
    // After a quarter turn u runs up the screen and v runs right, so (u, v) lands at (x + v, y -
    // u). Right-aligned text with w = 40 at y = 100 has u0 = -40 and covers rows 100 to 140, with
    // the end of the text at the reference point.
    const CRect expected = c.escapement == 0 ? CRect(x + u0, y + v0, x + u0 + w, y + v0 + h)
                                             : CRect(x + v0, y - u0 - w, x + v0 + h, y - u0);
    EXPECT_EQ(drawn_box(surface.pixels()), expected);
}

// The expected box treats a nonzero escapement as a quarter turn, so a case with another angle
// would need its own formula.
INSTANTIATE_TEST_SUITE_P(
    Alignments, TextBox,
    ::testing::Values(AlignCase{TA_LEFT | TA_TOP, 0}, AlignCase{TA_RIGHT | TA_TOP, 0},
                      AlignCase{TA_CENTER | TA_TOP, 0}, AlignCase{TA_LEFT | TA_BASELINE, 0},
                      AlignCase{TA_RIGHT | TA_BASELINE, 0}, AlignCase{TA_CENTER | TA_BOTTOM, 0},
                      AlignCase{TA_LEFT | TA_TOP, 900}, AlignCase{TA_RIGHT | TA_TOP, 900},
                      AlignCase{TA_CENTER | TA_BASELINE, 900},
                      AlignCase{TA_LEFT | TA_BASELINE, 900}, AlignCase{TA_RIGHT | TA_BOTTOM, 900}));

TEST_F(TextOnSurface, ChartLabelsLandWhereTheLayoutPutsThem) {
    // The upper-limit label: right edge at x = 32, top at y = 10.
    HFONT font = chart_font(0);
    draw(font, TA_RIGHT | TA_TOP, "10.0", 32, 10);
    DeleteObject(font);
    const CRect box = drawn_box(surface.pixels());
    // The edge is exclusive: the last cell column is 31. The cells are opaque, so the box measures
    // them and not the glyph shapes, and its height is the font's default of 14.
    EXPECT_EQ(box.right, 32);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.Height(), 14);
}

TEST_F(TextOnSurface, TurnedGlyphsStandLeftOfTheBaseline) {
    HFONT font = chart_font(900);
    // With opaque cells the box would include the descent to the right of the baseline and the
    // check on the right edge would fail.
    SetBkMode(surface.dc(), TRANSPARENT);
    draw(font, TA_CENTER | TA_BASELINE, "HIH", 18, 42);
    DeleteObject(font);
    const CRect ink = drawn_box(surface.pixels());
    EXPECT_EQ(ink.right, 18); // letters without descenders end at the baseline
    EXPECT_LT(ink.left, 18 - 5);
    EXPECT_GT(ink.Height(), ink.Width()); // the text runs upwards
    // The text is centred on y = 42, so its ink has to reach to both sides of that row.
    EXPECT_LE(ink.top, 42);
    EXPECT_GE(ink.bottom, 42);
}

TEST_F(TextOnSurface, PixelsAreOnlyTextOrBackground) {
    HFONT font = chart_font(0, 20);
    draw(font, TA_LEFT | TA_TOP, "Quendrel @ 0.5 V", 5, 5);
    DeleteObject(font);
    int ink = 0;
    int cell = 0;
    for (Pixel p : surface.pixels().pixels()) {
        ink += p == pixel_from_colorref(kInk);
        cell += p == pixel_from_colorref(kCell);
        // A blended edge pixel would match none of the three colours, so this also demands glyphs
        // without smoothing. ASSERT stops at the first bad pixel instead of reporting up to 60,000
        // of them.
        ASSERT_TRUE(p == pixel_from_colorref(kInk) || p == pixel_from_colorref(kCell) ||
                    p == pixel_from_colorref(kPaper));
    }
    EXPECT_GT(ink, 50);
    // Within the text box each pixel is either glyph or cell, so the two counts add up to its
    // area. This holds only while the whole text fits on the surface.
    EXPECT_EQ(ink + cell, extent.cx * metrics.tmHeight);
}

TEST_F(TextOnSurface, TransparentModeLeavesCellsAlone) {
    HFONT font = chart_font(0);
    SetBkMode(surface.dc(), TRANSPARENT);
    draw(font, TA_LEFT | TA_TOP, "Samples", 5, 5);
    DeleteObject(font);
    bool sawInk = false;
    for (Pixel p : surface.pixels().pixels()) {
        ASSERT_NE(p, pixel_from_colorref(kCell));
        sawInk |= p == pixel_from_colorref(kInk);
    }
    // Without this, a surface on which nothing was drawn would pass the loop above.
    EXPECT_TRUE(sawInk);
}

TEST(Fonts, ArialResolvesToLiberationSans) {
    FontRequest request;
    request.face = "Arial";
    request.weight = 300;
    request.pitchAndFamily = FF_SWISS;
    EXPECT_EQ(resolve_face(request).family, "Liberation Sans");
}

TEST(Fonts, PositiveHeightIsTheCellNegativeTheEm) {
    MemorySurface surface(10, 10, kPaper);
    for (int height : {14, 16, 23}) {
        HFONT font = chart_font(0, height);
        HGDIOBJ old = SelectObject(surface.dc(), reinterpret_cast<HGDIOBJ>(font));
        TEXTMETRICA tm{};
        ASSERT_TRUE(GetTextMetricsA(surface.dc(), &tm));
        EXPECT_EQ(tm.tmHeight, height);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, height);
        // The cell includes leading above the em, so a font made with a positive height has an em
        // smaller than that height.
        EXPECT_GT(tm.tmInternalLeading, 0);
        EXPECT_GT(tm.tmAveCharWidth, 0);
        SelectObject(surface.dc(), old);
        DeleteObject(font);
    }
    HFONT em = chart_font(0, -12);
    HGDIOBJ old = SelectObject(surface.dc(), reinterpret_cast<HGDIOBJ>(em));
    TEXTMETRICA tm{};
    GetTextMetricsA(surface.dc(), &tm);
    // The em is the cell height less the internal leading, and that is what a negative height
    // fixes; the cell itself comes out taller than 12.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 12);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    SelectObject(surface.dc(), old);
    DeleteObject(em);
}

TEST(Fonts, UnknownFaceStillDrawsSomething) {
    MemorySurface surface(100, 40, kPaper);
    // The backslash, colon, hyphen, comma and equals sign have a meaning in Fontconfig's pattern
    // syntax, so the name also tests that a face is taken as plain text.
    HFONT font = CreateFontA(16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "No Such Face \\:-,=");
    HGDIOBJ old = SelectObject(surface.dc(), reinterpret_cast<HGDIOBJ>(font));
    TextOutA(surface.dc(), 2, 2, "Abc", 3);
    SelectObject(surface.dc(), old);
    DeleteObject(font);
    // No colours are set here. GDI's defaults are black on white, so the cells blend into the
    // paper and the box finds glyph ink alone.
    EXPECT_NE(drawn_box(surface.pixels()), CRect());
}

TEST(Fonts, WithoutFontFilesTextDrawsNothing) {
    // The switch outlives this test's objects, so it must be turned back before the test returns.
    // The checks in between are EXPECT, not ASSERT, because an early return would leave later
    // tests without fonts.
    set_font_files_disabled(true);
    MemorySurface surface(100, 40, kPaper);
    HFONT font = chart_font(0);
    HGDIOBJ old = SelectObject(surface.dc(), reinterpret_cast<HGDIOBJ>(font));
    TextOutA(surface.dc(), 2, 2, "Abc", 3);
    TEXTMETRICA tm{};
    EXPECT_TRUE(GetTextMetricsA(surface.dc(), &tm));
    // Layout code still needs usable sizes when no glyph can be drawn, so the metrics have to stay
    // positive.
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GT(tm.tmHeight, 0);
    SelectObject(surface.dc(), old);
    DeleteObject(font);
    set_font_files_disabled(false);
    EXPECT_EQ(drawn_box(surface.pixels()), CRect());
}

} // namespace
} // namespace quendrel::gfx
