#include "platform/gfx/font.h"

#include "platform/core/win_constants.h"
#include "platform/gfx/gfx_state.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>
#include <map>
#include <system_error>
#include <tuple>
#include <unistd.h>
#include <unordered_map>

namespace quendrel::gfx {
namespace {

// A cell of 16 pixels stands for "whatever size" when a font asks for height 0.
constexpr int kDefaultCellHeight = 16;

bool g_fontFilesDisabled = false;

FT_Library freetype() {
    // Kept for the life of the process: glyph caches refer to faces of it, and
    // there is no safe moment to tear it down before exit.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) {
            lib = nullptr;
        }
        return lib;
    }();
    return library;
}

// Characters fontconfig's name syntax gives a meaning to are escaped, so a
// face name is always read as one family name.
std::string escape_family(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c == '-' || c == ':' || c == ',' || c == '\\' || c == '=') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    return out;
}

const char* generic_family(BYTE pitchAndFamily) {
    if ((pitchAndFamily & 0x0F) == FIXED_PITCH) {
        return "monospace";
    }
    switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN:
        return "serif";
    case FF_MODERN:
        return "monospace";
    case FF_SCRIPT:
        return "cursive";
    case FF_DECORATIVE:
        return "fantasy";
    default:
        return "sans-serif";
    }
}

// Fontconfig's start: reading its configuration and caches takes
// milliseconds, once per process. Begun on a thread of its own when the
// program asks early, else by the first match; either way every match waits
// for it through the one shared result, and the worker touches nothing but
// fontconfig and that result. Fontconfig's own caches are released at exit,
// so leak checkers see only what this program itself keeps.
class FontconfigStart {
public:
    explicit FontconfigStart(std::launch how)
        : m_started(std::async(how, [] { return FcInit() == FcTrue; }).share()) {}
    ~FontconfigStart() {
        if (m_started.get()) {
            FcFini();
        }
    }
    FontconfigStart(const FontconfigStart&) = delete;
    FontconfigStart& operator=(const FontconfigStart&) = delete;

    // Waits for the start; whether fontconfig can match.
    bool started() const { return m_started.get(); }

private:
    std::shared_future<bool> m_started;
};

// The first caller decides how fontconfig starts: on a worker, or deferred to
// the first match, on the thread that matches.
const FontconfigStart& fontconfig(std::launch how = std::launch::deferred) {
    static const FontconfigStart start(how);
    return start;
}

ResolvedFace match_face(const FontRequest& request) {
    if (!fontconfig().started()) {
        return {};
    }
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(
        request.face.empty() ? generic_family(request.pitchAndFamily)
                             : escape_family(request.face).c_str()));
    if (pattern == nullptr) {
        return {};
    }
    if (!request.face.empty()) {
        // The family hint comes after the name: it only decides when the name
        // itself is unknown.
        FcPatternAddString(
            pattern, FC_FAMILY,
            reinterpret_cast<const FcChar8*>(generic_family(request.pitchAndFamily)));
    }
    if (request.weight > 0) {
        FcPatternAddInteger(pattern, FC_WEIGHT,
                            FcWeightFromOpenType(std::clamp(request.weight, 1, 1000)));
    }
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    ResolvedFace face;
    if (match != nullptr) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr &&
            ::access(reinterpret_cast<const char*>(file), R_OK) == 0) {
            face.file = reinterpret_cast<const char*>(file);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) {
                face.index = index;
            }
            if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
                face.family = reinterpret_cast<const char*>(family);
            }
        }
        FcPatternDestroy(match);
    }
    return face;
}

class FreeTypeFont final : public SizedFont {
public:
    FreeTypeFont(FT_Face face, ResolvedFace resolved, FontMetrics metrics)
        : m_face(face), m_resolved(std::move(resolved)), m_metrics(metrics) {}
    ~FreeTypeFont() override { FT_Done_Face(m_face); }
    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;

    const FontMetrics& metrics() const override { return m_metrics; }
    const std::string& family() const override { return m_resolved.family; }
    const std::string& file() const override { return m_resolved.file; }

    const Glyph& glyph(char32_t codepoint) override {
        auto it = m_glyphs.find(codepoint);
        if (it != m_glyphs.end()) {
            return it->second;
        }
        Glyph& g = m_glyphs[codepoint];
        if (FT_Load_Char(m_face, codepoint, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
            return g;
        }
        const FT_GlyphSlot slot = m_face->glyph;
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        const FT_Bitmap& bm = slot->bitmap;
        g.width = static_cast<int>(bm.width);
        g.rows = static_cast<int>(bm.rows);
        g.coverage.assign(static_cast<std::size_t>(g.width) * g.rows, 0);
        for (int y = 0; y < g.rows; ++y) {
            const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
            for (int x = 0; x < g.width; ++x) {
                bool on = false;
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                    on = (src[x >> 3] >> (7 - (x & 7))) & 1;
                } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    on = src[x] >= 128;
                }
                g.coverage[static_cast<std::size_t>(y) * g.width + x] = on ? 1 : 0;
            }
        }
        return g;
    }

private:
    FT_Face m_face;
    ResolvedFace m_resolved;
    FontMetrics m_metrics;
    std::unordered_map<char32_t, Glyph> m_glyphs;
};

int round_px(double v) {
    return static_cast<int>(std::lround(v));
}

std::shared_ptr<SizedFont> open_sized(const ResolvedFace& resolved, int height, int width) {
    FT_Library lib = freetype();
    if (lib == nullptr) {
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(lib, resolved.file.c_str(), resolved.index, &face) != 0) {
        return nullptr;
    }
    const double upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    const bool hasOs2 = os2 != nullptr && os2->version != 0xFFFF;
    // The original platform measures a cell by the face's Windows ascent and
    // descent; faces without them fall back to the horizontal header.
    double ascentUnits = face->ascender;
    double descentUnits = -face->descender;
    if (hasOs2 && os2->usWinAscent + os2->usWinDescent > 0) {
        ascentUnits = os2->usWinAscent;
        descentUnits = os2->usWinDescent;
    } else if (hhea != nullptr) {
        ascentUnits = hhea->Ascender;
        descentUnits = -hhea->Descender;
    }
    const double cellUnits = std::max(1.0, ascentUnits + descentUnits);
    const double emPx = height > 0 ? height * upem / cellUnits : -static_cast<double>(height);
    const auto emSize = static_cast<FT_F26Dot6>(std::lround(emPx * 64.0));
    FT_F26Dot6 xSize = emSize;
    const double avgUnits = hasOs2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
    if (width > 0) {
        xSize = static_cast<FT_F26Dot6>(std::lround(64.0 * width * upem / avgUnits));
    }
    if (emSize <= 0 || FT_Set_Char_Size(face, xSize, emSize, 72, 72) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    const double yScale = emSize / 64.0 / upem;
    const double xScale = xSize / 64.0 / upem;

    FontMetrics m;
    if (height > 0) {
        m.height = height;
        m.ascent = round_px(ascentUnits * height / cellUnits);
        m.descent = height - m.ascent;
    } else {
        m.ascent = round_px(ascentUnits * yScale);
        m.descent = round_px(descentUnits * yScale);
        m.height = m.ascent + m.descent;
    }
    m.internalLeading = std::max(0, m.height - round_px(emPx));
    if (hhea != nullptr) {
        const double hheaCell = hhea->Ascender - hhea->Descender;
        m.externalLeading = std::max(
            0, round_px((hhea->Line_Gap - (ascentUnits + descentUnits - hheaCell)) * yScale));
    }
    m.aveCharWidth = std::max(1, round_px(avgUnits * xScale));
    m.maxCharWidth =
        std::max(m.aveCharWidth, round_px((face->bbox.xMax - face->bbox.xMin) * xScale));
    m.weight = hasOs2 ? os2->usWeightClass : ((face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400);
    m.fixedPitch = FT_IS_FIXED_WIDTH(face);
    m.underlineOffset = std::max(1, round_px(-face->underline_position * yScale));
    m.underlineThickness = std::max(1, round_px(face->underline_thickness * yScale));
    if (hasOs2 && os2->yStrikeoutSize > 0) {
        m.strikeoutOffset = round_px(os2->yStrikeoutPosition * yScale);
        m.strikeoutThickness = std::max(1, round_px(os2->yStrikeoutSize * yScale));
    } else {
        m.strikeoutOffset = m.ascent / 3;
    }
    return std::make_shared<FreeTypeFont>(face, resolved, m);
}

} // namespace

void start_font_matching_early() {
    try {
        fontconfig(std::launch::async);
    } catch (const std::system_error&) {
        // No thread to be had: the first match starts fontconfig itself.
    }
}

void set_font_files_disabled(bool disabled) {
    g_fontFilesDisabled = disabled;
}

ResolvedFace resolve_face(const FontRequest& request) {
    if (g_fontFilesDisabled) {
        return {};
    }
    auto& cache = gfx_state().faces;
    const GfxState::FaceKey key{request.face, request.weight, request.italic,
                                request.pitchAndFamily};
    auto it = cache.find(key);
    if (it == cache.end()) {
        it = cache.emplace(key, match_face(request)).first;
    }
    return it->second;
}

std::shared_ptr<SizedFont> resolve_font(const FontRequest& request) {
    const ResolvedFace face = resolve_face(request);
    if (face.file.empty()) {
        return nullptr;
    }
    const int height = request.height == 0 ? kDefaultCellHeight : request.height;
    // Sized faces live for the platform, shared by every font object that
    // asks for the same face and size.
    auto& cache = gfx_state().sizedFonts;
    const GfxState::SizedKey key{face.file, face.index, height, std::max(request.width, 0)};
    auto it = cache.find(key);
    if (it == cache.end()) {
        it = cache.emplace(key, open_sized(face, height, std::max(request.width, 0))).first;
    }
    return it->second;
}

FontMetrics fallback_metrics(const FontRequest& request) {
    FontMetrics m;
    const int h = request.height == 0
                      ? kDefaultCellHeight
                      : (request.height > 0 ? request.height : -request.height * 9 / 8);
    m.height = std::max(1, h);
    m.ascent = m.height * 4 / 5;
    m.descent = m.height - m.ascent;
    m.aveCharWidth = std::max(1, request.width > 0 ? request.width : m.height * 7 / 16);
    m.maxCharWidth = m.aveCharWidth * 2;
    m.weight = request.weight > 0 ? request.weight : 400;
    return m;
}

} // namespace quendrel::gfx
