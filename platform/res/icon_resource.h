#pragma once
// Icons in resources: an icon group (RT_GROUP_ICON) lists the images of one
// icon, each stored as its own RT_ICON resource in the DIB form of .ico files
// (a BITMAPINFOHEADER of double height, a palette, the colour image, then the
// 1-bit transparency mask). PNG-compressed images are not supported and are
// skipped when choosing.

#include "platform/core/win_types.h"
#include "platform/gfx/bitmap.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quendrel::res {

struct NameOrId;

struct IconDirEntry {
    int width = 0; // 0 in the file means 256
    int height = 0;
    BYTE colorCount = 0;
    WORD planes = 0;
    WORD bitCount = 0;
    DWORD bytesInRes = 0;
    WORD iconId = 0; // the RT_ICON resource holding this image
};

// Nothing when the data is not an icon group.
std::optional<std::vector<IconDirEntry>> parse_icon_group(std::span<const std::uint8_t> data);

// The index of the image that suits `width` × `height` best, or -1 for an empty
// group: the nearest size first (an exact match wins, a larger image is
// preferred to a smaller one at the same distance), then the most colours.
int choose_icon_image(const std::vector<IconDirEntry>& entries, int width, int height);

// One decoded image: colour pixels 0x00RRGGBB and the transparency mask
// (0x00FFFFFF where the background shows through, 0 where the colour covers it).
struct IconImage {
    gfx::Bitmap color;
    gfx::Bitmap mask;
};

// Decodes an RT_ICON image: 1, 4, 8 bits with a palette, 24 and 32 bits direct.
// For 32-bit images with an alpha channel, pixels under half opacity are
// transparent. Returns an error message for PNG images and malformed data.
struct IconDecodeResult {
    std::optional<IconImage> image;
    std::string error;
};
IconDecodeResult decode_icon_image(std::span<const std::uint8_t> dib);

// The image of icon group `name` that suits the size best, decoded; nothing
// when the group, its image or the decoding fails.
std::optional<IconImage> load_icon_image(const NameOrId& name, int width, int height);

// An icon handle for group `name` at the given size, made once and shared by
// every later request for the same icon and size (icons loaded from resources
// are shared and live for the whole process, as on the original platform).
// Null when the icon is not found or cannot be decoded.
HICON load_icon(const NameOrId& name, int width, int height);

} // namespace quendrel::res
