/*
 * Works out a whole scale factor from a display's density or from the user's setting. A density
 * outside the range is clamped to 1..kMaxScale, while a setting outside it is refused with a
 * complaint.
 */
#include "platform/backend/display_scale.h"

#include "platform/core/program_name.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace quendrel::backend {

int scale_for_dpi(float dpi) {
    if (!std::isfinite(dpi) || dpi <= 0.0f) {
        return 1;
    }
    // 192 dpi gives 2, and 144 dpi gives 1.5 and so 1.
    const float blocks = std::floor(dpi / kClassicDpi);
    if (blocks < 1.0f) {
        return 1;
    }
    // Compared as floats, because converting a float too large for an int is undefined.
    return blocks >= static_cast<float>(kMaxScale) ? kMaxScale : static_cast<int>(blocks);
}

ScaleOverride parse_scale_override(const char* value) {
    ScaleOverride result;
    if (value == nullptr || *value == '\0') {
        return result;
    }
    const char* end = value + std::strlen(value);
    int factor = 0;
    const auto [stop, error] = std::from_chars(value, end, factor);
    // Parsing must stop at the end, so "2x" is refused.
    if (error == std::errc() && stop == end && factor >= 1 && factor <= kMaxScale) {
        result.factor = factor;
        return result;
    }
    result.complaint = core::program_name() + ": ignoring " + kScaleVariable + "=\"" + value +
                       "\": it must be a whole number from 1 to " + std::to_string(kMaxScale);
    return result;
}

} // namespace quendrel::backend
