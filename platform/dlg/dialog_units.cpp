/*
 * Chooses and measures the dialog font. The face is mapped to a substitute where needed, the point
 * size becomes a pixel height, and the resulting font is measured in a temporary device context to
 * give the base units that scale template coordinates.
 */
#include "platform/dlg/dialog_units.h"

#include "platform/core/ascii_case.h"
#include "platform/gfx/gdi.h"

#include <array>

namespace quendrel::dlg {

namespace {

constexpr const char* kSubstitute = "DejaVu Sans Condensed";
constexpr int kDefaultPoints = 8;

} // namespace

std::string substitute_face(std::string_view face) {
    static constexpr std::array<std::string_view, 7> missing = {"MS Sans Serif",
                                                                "MS Shell Dlg",
                                                                "MS Shell Dlg 2",
                                                                "System",
                                                                "Microsoft Sans Serif",
                                                                "Tahoma",
                                                                ""};
    for (auto name : missing) {
        if (core::equal_ignoring_case(face, name)) {
            return kSubstitute;
        }
    }
    return std::string(face);
}

int point_size_to_height(int points) {
    // A negative height asks CreateFontA for the em height rather than the cell height. For 10
    // points, (960 + 36) / 72 gives 13, so the result is -13.
    return -mul_div(points, 96, 72);
}

HFONT create_dialog_font(const std::optional<res::DialogFont>& font) {
    const int points = font && font->pointSize != 0 ? font->pointSize : kDefaultPoints;
    const int weight = font ? font->weight : 0;
    const bool italic = font && font->italic;
    const BYTE charset = font ? font->charset : DEFAULT_CHARSET;
    const std::string face = substitute_face(font ? std::string_view(font->face) : "");
    return CreateFontA(point_size_to_height(points), 0, 0, 0, weight, italic ? 1 : 0, 0, 0, charset,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       VARIABLE_PITCH | FF_SWISS, face.c_str());
}

BaseUnits measure_base_units(HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT old = SelectObject(dc, font);
    static constexpr std::string_view letters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{};
    GetTextExtentPoint32A(dc, letters.data(), static_cast<int>(letters.size()), &size);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // The caller still owns the font and will delete it, so it must be out of the device context
    // first.
    SelectObject(dc, old);
    DeleteDC(dc);
    BaseUnits units;
    // Divides by 52 with rounding, in two steps: a width of 310 gives 310 / 26 = 11, then (11 + 1)
    // / 2 = 6.
    units.cx = (size.cx / 26 + 1) / 2;
    units.cy = tm.tmHeight;
    if (units.cx <= 0 || units.cy <= 0) {
        // No font file at all: fall back to the usual base units.
        units = BaseUnits{6, 13};
    }
    return units;
}

} // namespace quendrel::dlg
