#pragma once
// Faces resolved through fontconfig and rendered by FreeType in monochrome, so
// every text pixel is exactly the text colour or left alone. Resolved faces and
// sized faces (with their glyphs) are cached for the life of the process.

#include "platform/core/win_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quendrel::gfx {

// What a program asks for when it creates a font.
struct FontRequest {
    int height = 0; // > 0 cell height, < 0 em height, 0 default
    int width = 0;  // average character width; 0 natural
    int weight = 0; // 0 = don't care (normal)
    bool italic = false;
    BYTE pitchAndFamily = 0;
    std::string face;
};

struct FontMetrics {
    int height = 0; // ascent + descent: the character cell
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int weight = 400;
    bool fixedPitch = false;
    int underlineOffset = 1; // rows below the baseline
    int underlineThickness = 1;
    int strikeoutOffset = 0; // rows above the baseline
    int strikeoutThickness = 1;
};

// A glyph as a 1-byte-per-pixel coverage mask (0 or 1), positioned relative to
// the pen on the baseline: its top-left pixel is (pen + left, baseline − top).
struct Glyph {
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    int advance = 0;
    std::vector<std::uint8_t> coverage;
};

// One face at one pixel size.
class SizedFont {
public:
    virtual ~SizedFont() = default;
    virtual const FontMetrics& metrics() const = 0;
    virtual const Glyph& glyph(char32_t codepoint) = 0;
    virtual const std::string& family() const = 0;
    virtual const std::string& file() const = 0;
};

// The face and size for a request, or null when no font file can be found (or
// font files are disabled): then text draws nothing.
std::shared_ptr<SizedFont> resolve_font(const FontRequest& request);

// Metrics to use when there is no font at all, so callers that divide by the
// average character width still can.
FontMetrics fallback_metrics(const FontRequest& request);

// The file and family fontconfig picks for a face name (empty when none).
struct ResolvedFace {
    std::string file;
    int index = 0;
    std::string family;
};
ResolvedFace resolve_face(const FontRequest& request);

// Begins fontconfig's start (its configuration and caches) on a thread of its
// own, so that it overlaps other start-up work such as opening the display;
// the first match waits for it. Without this call the first match does it.
void start_font_matching_early();

// Lets tests run as if the system had no font files at all.
void set_font_files_disabled(bool disabled);

} // namespace quendrel::gfx
