#pragma once
// How many screen pixels show one pixel of a composed window image. Old
// programs draw for the classic 96 dpi; on a denser screen each of their
// pixels becomes a square block of whole screen pixels, so nothing blurs.

#include <optional>
#include <string>

namespace quendrel::backend {

inline constexpr float kClassicDpi = 96.0f;
inline constexpr int kMaxScale = 8;
// The setting that overrides what the display says.
inline constexpr const char* kScaleVariable = "QUENDREL_SCALE";

// floor(dpi / 96), at least 1 (and at most kMaxScale); 1 when the density is
// unknown (zero, negative or not a number).
int scale_for_dpi(float dpi);

struct ScaleOverride {
    std::optional<int> factor; // set when the value is a whole number 1..kMaxScale
    std::string complaint;     // one line for stderr when a value was given but is unusable
};

// Reads the setting's value (null or empty: not set, no complaint).
ScaleOverride parse_scale_override(const char* value);

} // namespace quendrel::backend
