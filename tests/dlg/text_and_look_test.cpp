// Mnemonics, text layout and the classic look of push buttons and frames,
// drawn on a memory surface.
#include "platform/dlg/classic_look.h"
#include "platform/dlg/control_paint.h"
#include "platform/dlg/dialog_units.h"
#include "platform/dlg/draw_text.h"
#include "platform/dlg/mnemonic.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/gdi.h"

#include <gtest/gtest.h>

namespace dlg = quendrel::dlg;
namespace classic = quendrel::dlg::classic;

TEST(Mnemonic, PrefixesUnderlineTheNextLetter) {
    struct Case {
        const char* text;
        // When false, ampersands are plain text: "&Run" is shown whole and has no key.
        bool prefix;
        const char* display;
        // An index into the display text, after the marks are removed, or -1 for none. In "Save &&
        // E&xit" the doubled mark leaves one ampersand, so the x lands at 8. In "a&b&c" both marks
        // go, but the first one decides: index 1, key B.
        int underline;
        char key;
    } cases[] = {
        {"&Run/Stop", true, "Run/Stop", 0, 'R'},        {"Cancel", true, "Cancel", -1, 0},
        {"Save && E&xit", true, "Save & Exit", 8, 'X'}, {"a&b&c", true, "abc", 1, 'B'},
        {"trailing&", true, "trailing", -1, 0},         {"&Run", false, "&Run", -1, 0},
    };
    for (const auto& c : cases) {
        const auto m = dlg::parse_mnemonic(c.text, c.prefix);
        EXPECT_EQ(m.display, c.display) << c.text;
        EXPECT_EQ(m.underline, c.underline) << c.text;
        EXPECT_EQ(m.key, c.key) << c.text;
    }
}

namespace {

// A memory device context with its own bitmap and the default dialog font selected, so a test can
// paint and read pixels back without a window.
struct Surface {
    Surface(int w, int h)
        : dc(CreateCompatibleDC(nullptr)), bitmap(CreateCompatibleBitmap(dc, w, h)) {
        old = SelectObject(dc, bitmap);
        font = dlg::create_dialog_font(std::nullopt);
        old_font = SelectObject(dc, font);
    }
    ~Surface() {
        // The original objects go back in first, since a bitmap or font should not be deleted
        // while a device context still has it selected.
        SelectObject(dc, old_font);
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
    // Must stay declared before bitmap: members are initialised in this order, and the bitmap is
    // created from dc.
    HDC dc;
    HBITMAP bitmap;
    HBITMAP old;
    HFONT font;
    HFONT old_font;
};

} // namespace

TEST(DrawText, WrapsAtSpacesAndMeasures) {
    Surface s(200, 100);
    // DT_CALCRECT measures without painting, so the zero height does no harm. The width of 1000
    // keeps the sentence on one line, whose height is the unit for the checks below.
    RECT wide{0, 0, 1000, 0};
    const int one_line =
        dlg::draw_text(s.dc, "Each sample scrolls the trace", wide, DT_CALCRECT | DT_WORDBREAK);
    RECT narrow{0, 0, 60, 0};
    const int wrapped =
        dlg::draw_text(s.dc, "Each sample scrolls the trace", narrow, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GT(one_line, 0);
    EXPECT_GE(wrapped, 3 * one_line);
    // Measuring can change the rectangle, so this checks that it did not grow past the 60 pixels
    // it was given.
    EXPECT_LE(narrow.right, 60);
    RECT lines{0, 0, 1000, 0};
    // No DT_WORDBREAK here: a newline starts a new line by itself.
    EXPECT_EQ(dlg::draw_text(s.dc, "one\ntwo", lines, DT_CALCRECT), 2 * one_line);
}

TEST(DrawText, MnemonicIsUnderlinedInTheTextColour) {
    Surface s(100, 30);
    RECT all{0, 0, 100, 30};
    dlg::fill_rect(s.dc, all, 0xFFFFFF);
    SetBkMode(s.dc, TRANSPARENT);
    // COLORREF keeps red in the lowest byte, so this is pure red.
    SetTextColor(s.dc, 0x0000FF);
    TEXTMETRICA tm{};
    GetTextMetricsA(s.dc, &tm);
    RECT r{0, 0, 100, 30};
    dlg::draw_text(s.dc, "&Run", r, DT_LEFT | DT_SINGLELINE);
    SIZE r_width{};
    GetTextExtentPoint32A(s.dc, "R", 1, &r_width);
    // The text starts at the top of the surface, so its baseline lies tmAscent rows down and the
    // underline is looked for one row below that.
    const int y = tm.tmAscent + 1;
    for (int x = 0; x < r_width.cx; ++x) {
        EXPECT_EQ(s.at(x, y), 0x0000FFu) << x;
    }
    RECT plain{0, 0, 100, 30};
    // Wipes the first drawing; its underline would otherwise still be there to be counted.
    dlg::fill_rect(s.dc, all, 0xFFFFFF);
    dlg::draw_text(s.dc, "&Run", plain, DT_LEFT | DT_SINGLELINE | DT_HIDEPREFIX);
    int underline_pixels = 0;
    for (int x = 0; x < r_width.cx; ++x) {
        underline_pixels += s.at(x, y) == 0x0000FFu ? 1 : 0;
    }
    // Asks for fewer than the full width, not for none, so a stray glyph pixel on that row does
    // not fail the test; an unbroken line does.
    EXPECT_LT(underline_pixels, r_width.cx);
}

TEST(PushButtonLook, RaisedDefaultPushedAndFocused) {
    Surface s(75, 23);
    const RECT r{0, 0, 75, 23};
    dlg::paint_push_button(s.dc, r, "OK", {});
    EXPECT_EQ(s.at(0, 0), classic::kHighlight);
    EXPECT_EQ(s.at(10, 0), classic::kHighlight);
    EXPECT_EQ(s.at(0, 10), classic::kHighlight);
    EXPECT_EQ(s.at(74, 22), classic::kDarkShadow);
    EXPECT_EQ(s.at(10, 22), classic::kDarkShadow);
    EXPECT_EQ(s.at(1, 1), classic::kLight);
    EXPECT_EQ(s.at(73, 21), classic::kShadow);
    EXPECT_EQ(s.at(3, 3), classic::kFace);

    // The default state adds a one-pixel frame, so each raised edge checked above moves inwards by
    // one: the highlight from (0, 0) to (1, 1), the dark shadow from (74, 22) to (73, 21).
    dlg::PushButtonState def;
    def.isDefault = true;
    def.focused = true;
    dlg::paint_push_button(s.dc, r, "OK", def);
    EXPECT_EQ(s.at(0, 0), classic::kFrame);
    EXPECT_EQ(s.at(74, 22), classic::kFrame);
    // Inside the black frame, the same raised edges one pixel in.
    EXPECT_EQ(s.at(1, 1), classic::kHighlight);
    EXPECT_EQ(s.at(2, 2), classic::kLight);
    EXPECT_EQ(s.at(73, 21), classic::kDarkShadow);
    EXPECT_EQ(s.at(72, 20), classic::kShadow);
    // The dotted focus rectangle four pixels in: every other pixel.
    EXPECT_EQ(s.at(4, 4), classic::kText);
    EXPECT_EQ(s.at(5, 4), classic::kFace);
    EXPECT_EQ(s.at(6, 4), classic::kText);

    dlg::PushButtonState pushed;
    pushed.pushed = true;
    // A pushed button keeps the outer frame though it is not the default, and has the same shadow
    // at both corners in place of light and dark edges. Being unfocused, it has no dotted
    // rectangle.
    dlg::paint_push_button(s.dc, r, "", pushed);
    EXPECT_EQ(s.at(0, 0), classic::kFrame);
    EXPECT_EQ(s.at(1, 1), classic::kShadow);
    EXPECT_EQ(s.at(73, 21), classic::kShadow);
    EXPECT_EQ(s.at(2, 2), classic::kFace);
}

TEST(StaticLook, BlackFrameAndSunkenEdge) {
    Surface s(20, 10);
    const RECT r{0, 0, 20, 10};
    dlg::fill_rect(s.dc, r, classic::kFace);
    dlg::paint_static_shape(s.dc, r, SS_BLACKFRAME);
    EXPECT_EQ(s.at(0, 0), classic::kFrame);
    EXPECT_EQ(s.at(19, 9), classic::kFrame);
    EXPECT_EQ(s.at(5, 5), classic::kFace); // the inside is left alone
    // Painted over the black frame without clearing, so the corners must change colour. Shadow
    // lies at the top left and highlight at the bottom right, the reverse of a raised button.
    dlg::paint_sunken_edge(s.dc, r);
    EXPECT_EQ(s.at(0, 0), classic::kShadow);
    EXPECT_EQ(s.at(5, 0), classic::kShadow);
    EXPECT_EQ(s.at(19, 9), classic::kHighlight);
    EXPECT_EQ(s.at(19, 5), classic::kHighlight);
}

TEST(DialogUnits, FontSubstituteAndConversion) {
    EXPECT_EQ(dlg::substitute_face("MS Sans Serif"), "DejaVu Sans Condensed");
    // The lower-case spelling shows that the lookup ignores case; the next check shows that a face
    // without a substitute comes back unchanged.
    EXPECT_EQ(dlg::substitute_face("ms shell dlg"), "DejaVu Sans Condensed");
    EXPECT_EQ(dlg::substitute_face("DejaVu Serif"), "DejaVu Serif");
    // At 96 dots per inch, 8 points are 8 * 96 / 72 = 10.67 pixels, rounded to 11. The minus sign
    // asks for a character height, not a cell height.
    EXPECT_EQ(dlg::point_size_to_height(8), -11);
    // Horizontal units are quarters of the base width 6, vertical ones eighths of the base height
    // 13. So x is 63 * 6 / 4 = 94.5, rounded to 95, and y is 80 * 13 / 8 = 130. The width is 75,
    // and the height 22.75 rounds to 23, which gives 170 and 153.
    EXPECT_EQ(dlg::dialog_units_to_pixels(63, 80, 50, 14, {6, 13}), CRect(95, 130, 170, 153));
    // -18 / 4 is -4.5, and halves round away from zero; plain integer division would give -4.
    EXPECT_EQ(dlg::mul_div(-3, 6, 4), -5);
}
