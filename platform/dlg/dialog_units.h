#pragma once
// Dialog units and the dialog font. A template measures everything in dialog
// units: a quarter of the font's average character width across, an eighth of
// its height down, so a dialog keeps its proportions whatever font it gets.

#include "platform/core/geometry.h"
#include "platform/core/win_types.h"
#include "platform/res/dialog_template.h"

#include <string>
#include <string_view>

namespace quendrel::dlg {

// The faces templates name that are not installed here map to a metric-alike
// installed face: "MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "System",
// "Microsoft Sans Serif" and "Tahoma" become "DejaVu Sans Condensed", which at
// 8 points measures the base units of the original face, 6 × 13 px, so
// templates keep the proportions they were laid out in. Other names pass
// through to fontconfig.
std::string substitute_face(std::string_view face);

// Point size to the (negative, em) height at 96 dots per inch: 8 pt → -11 px.
int point_size_to_height(int points);

// The template's font (DS_SETFONT), or the 8-point default face when absent.
// The caller owns the font (DeleteObject).
HFONT create_dialog_font(const std::optional<res::DialogFont>& font);

struct BaseUnits {
    int cx = 0; // average character width, px
    int cy = 0; // character cell height, px
};

// Measured the way the original platform does it: the width of the 52 Latin
// letters / 52, rounded, and the font's cell height.
BaseUnits measure_base_units(HFONT font);

inline int mul_div(int value, int multiplier, int divisor) {
    // Rounded to nearest, halves away from zero, in 64 bits.
    const long long product = static_cast<long long>(value) * multiplier;
    const long long half = divisor / 2;
    return static_cast<int>(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}

inline CRect dialog_units_to_pixels(int x, int y, int cx, int cy, BaseUnits units) {
    const int left = mul_div(x, units.cx, 4);
    const int top = mul_div(y, units.cy, 8);
    return CRect(left, top, left + mul_div(cx, units.cx, 4), top + mul_div(cy, units.cy, 8));
}

} // namespace quendrel::dlg
