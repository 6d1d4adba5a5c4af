/*
 * Finds an icon group, picks the image nearest the wanted size, decodes its DIB into colour and
 * mask bitmaps and makes a handle from them. load_icon is the cached way in; on a miss it calls
 * load_icon_image, which parses the group and tries its images until one decodes. The handles sit
 * in a map in the platform's Res room, keyed by name and size. Parsing, choosing and decoding work
 * on their arguments alone and share no state.
 */
#include "platform/res/icon_resource.h"

#include "platform/core/platform_state.h"

#include "platform/core/win_constants.h"
#include "platform/gfx/gdi.h"
#include "platform/res/byte_reader.h"
#include "platform/res/resource_registry.h"

#include <cstdlib>
#include <map>
#include <tuple>

namespace quendrel::res {

namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};
constexpr DWORD kBiRgb = 0;
constexpr DWORD kBiBitfields = 3;
// One image's line in a group: size, colours, reserved, planes, depth, bytes, id.
constexpr std::size_t kIconDirEntryBytes = 14;

// Bytes in one row, padded to a multiple of four: 5 pixels at 24 bits are 120 bits, (120 + 31) /
// 32 = 4 words, so 16 bytes of which 15 are used.
std::size_t dib_stride(int width, int bits) {
    return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
}

} // namespace

std::optional<std::vector<IconDirEntry>> parse_icon_group(std::span<const std::uint8_t> data) {
    ByteReader r(data);
    const WORD reserved = r.u16();
    const WORD type = r.u16();
    const WORD count = r.u16();
    // The count is checked against the bytes that follow before anything is
    // read or kept for it, so a short group costs what it holds, not what it claims.
    if (!r.ok() || reserved != 0 || type != 1 ||
        std::size_t{count} * kIconDirEntryBytes > r.remaining()) {
        return std::nullopt;
    }
    std::vector<IconDirEntry> entries;
    entries.reserve(count);
    for (WORD i = 0; i < count; ++i) {
        IconDirEntry e;
        const BYTE w = r.u8();
        const BYTE h = r.u8();
        e.width = w == 0 ? 256 : w;
        e.height = h == 0 ? 256 : h;
        e.colorCount = r.u8();
        r.u8(); // reserved
        e.planes = r.u16();
        e.bitCount = r.u16();
        e.bytesInRes = r.u32();
        e.iconId = r.u16();
        entries.push_back(e);
    }
    if (!r.ok()) {
        return std::nullopt;
    }
    return entries;
}

// Asked for 32 × 32 with images of 16 and 48, both are at distance 32; the 16 gets smaller = 1 and
// the 48 gets 0, so the 48 wins.
int choose_icon_image(const std::vector<IconDirEntry>& entries, int width, int height) {
    int best = -1;
    std::tuple<int, int, int> bestKey{};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        const int distance = std::abs(e.width - width) + std::abs(e.height - height);
        const int smaller = (e.width < width || e.height < height) ? 1 : 0;
        // When the group gives no depth, the colour count stands in for it: above 16 ranks as 8
        // bits, anything else as 4. The depth is negated in the key so that more bits sort lower.
        const int bits = e.bitCount != 0 ? e.bitCount : (e.colorCount > 16 ? 8 : 4);
        // Lower is better in every part: distance, then larger before smaller, then depth.
        const std::tuple<int, int, int> key{distance, smaller, -bits};
        // The strict comparison keeps the earlier of two equal entries.
        if (best < 0 || key < bestKey) {
            best = static_cast<int>(i);
            bestKey = key;
        }
    }
    return best;
}

IconDecodeResult decode_icon_image(std::span<const std::uint8_t> dib) {
    if (dib.size() >= 4 &&
        std::equal(std::begin(kPngSignature), std::end(kPngSignature), dib.begin())) {
        return {std::nullopt, "PNG-compressed icon images are not supported"};
    }
    ByteReader r(dib);
    const DWORD headerSize = r.u32();
    const std::int32_t width = r.i32();
    const std::int32_t doubleHeight = r.i32();
    r.u16(); // planes
    const WORD bits = r.u16();
    const DWORD compression = r.u32();
    r.u32(); // image size
    r.u32(); // x pixels per metre
    r.u32(); // y pixels per metre
    const DWORD colorsUsed = r.u32();
    if (!r.ok() || headerSize < 40) {
        return {std::nullopt, "icon image header is truncated"};
    }
    // The stored height covers the colour rows and the mask rows, so a 32-pixel icon says 64. A
    // negative height, which marks a top-down DIB, is refused by the next check.
    const int height = doubleHeight / 2;
    // The upper limit also bounds the sizes computed below: at 32 bits the colour rows take at
    // most 4096 × 1024 bytes.
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024) {
        return {std::nullopt, "icon image has an impossible size"};
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
        return {std::nullopt, "icon image has an unsupported bit depth"};
    }
    if (compression != kBiRgb && !(compression == kBiBitfields && bits == 32)) {
        return {std::nullopt, "icon image is compressed"};
    }
    // Goes by the stated header size, not by the 40 bytes read, so a longer header is stepped over
    // whole.
    r.seek(headerSize);
    if (compression == kBiBitfields) {
        r.skip(12); // the masks of a 32-bit image are the usual 8-8-8 ones
    }
    std::vector<gfx::Pixel> palette;
    if (bits <= 8) {
        // Zero, or more colours than the depth can index, means a full table. A 4-bit image that
        // says 10 has just 10 entries stored, and reading 16 would eat into the pixels.
        const std::size_t count =
            colorsUsed != 0 && colorsUsed <= (1u << bits) ? colorsUsed : (std::size_t{1} << bits);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t b = r.u8();
            const std::uint8_t g = r.u8();
            const std::uint8_t red = r.u8();
            r.u8();
            palette.push_back((gfx::Pixel{red} << 16) | (gfx::Pixel{g} << 8) | b);
        }
        // Padded with black to the full range, so every index a pixel can hold is inside the
        // palette: index 15 in a 10-colour image gives black instead of reading past the end.
        palette.resize(std::size_t{1} << bits, 0);
    }
    const std::size_t xorStride = dib_stride(width, bits);
    const std::size_t andStride = dib_stride(width, 1);
    const auto xorBytes = r.bytes(xorStride * static_cast<std::size_t>(height));
    // Some writers leave the mask off 32-bit images; alpha then stands alone.
    const bool hasMask = r.remaining() >= andStride * static_cast<std::size_t>(height);
    const auto andBytes = hasMask ? r.bytes(andStride * static_cast<std::size_t>(height))
                                  : std::span<const std::uint8_t>{};
    // Has to come before the row pointers are formed below, which count on both spans having their
    // full length.
    if (!r.ok()) {
        return {std::nullopt, "icon image data is truncated"};
    }
    // Below 32 bits there is no alpha to take the transparency from.
    if (!hasMask && bits != 32) {
        return {std::nullopt, "icon image has no mask"};
    }

    IconImage image{gfx::Bitmap(width, height), gfx::Bitmap(width, height)};
    // Many 32-bit images leave the fourth byte unused at 0. Taken as alpha, that would make the
    // whole icon transparent, so alpha counts only if some pixel has a nonzero one.
    bool anyAlpha = false;
    if (bits == 32) {
        for (std::size_t i = 3; i < xorBytes.size(); i += 4) {
            anyAlpha = anyAlpha || xorBytes[i] != 0;
        }
    }
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up.
        const std::uint8_t* src =
            xorBytes.data() + xorStride * static_cast<std::size_t>(height - 1 - y);
        const std::uint8_t* maskRow =
            hasMask ? andBytes.data() + andStride * static_cast<std::size_t>(height - 1 - y)
                    : nullptr;
        for (int x = 0; x < width; ++x) {
            gfx::Pixel colour = 0;
            // The leftmost pixel is the top bit of its byte: x = 10 is in byte 1, shifted right by
            // 5.
            bool transparent = maskRow && ((maskRow[x / 8] >> (7 - x % 8)) & 1) != 0;
            switch (bits) {
            case 1:
                colour = palette[(src[x / 8] >> (7 - x % 8)) & 1];
                break;
            case 4:
                // The even pixel is the high half of the byte: x = 5 is the low half of byte 2.
                colour = palette[(src[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F];
                break;
            case 8:
                colour = palette[src[x]];
                break;
            case 24: {
                const std::uint8_t* p = src + 3 * x;
                colour = (gfx::Pixel{p[2]} << 16) | (gfx::Pixel{p[1]} << 8) | p[0];
                break;
            }
            case 32: {
                const std::uint8_t* p = src + 4 * x;
                colour = (gfx::Pixel{p[2]} << 16) | (gfx::Pixel{p[1]} << 8) | p[0];
                // Alpha can only add transparency: 127 makes a pixel transparent, while 128 leaves
                // it to the mask bit.
                if (anyAlpha && p[3] < 128) {
                    transparent = true;
                }
                break;
            }
            default:
                break;
            }
            // A transparent pixel keeps the background: mask white, colour black
            // (the XOR that follows the AND then changes nothing).
            image.mask.at(x, y) = transparent ? gfx::kPixelMask : 0;
            // Only images with alpha are blacked out here. In the others a masked pixel keeps its
            // stored colour, which still takes part in the XOR.
            image.color.at(x, y) = (transparent && bits == 32 && anyAlpha) ? 0 : colour;
        }
    }
    return {std::move(image), {}};
}

std::optional<IconImage> load_icon_image(const NameOrId& name, int width, int height) {
    const auto* group = find_resource(NameOrId::ordinal(RT_GROUP_ICON_ID), name);
    if (!group) {
        return std::nullopt;
    }
    auto entries = parse_icon_group(group->data);
    if (!entries) {
        return std::nullopt;
    }
    // Try images best first, so an undecodable one (PNG) falls back to the next.
    while (!entries->empty()) {
        // The list isn't empty here, so the index is never -1.
        const int index = choose_icon_image(*entries, width, height);
        // Copied, because the erase below would leave a reference pointing at another entry.
        // Erasing before the lookup also makes each pass shorten the list, so the loop ends even
        // if every image fails.
        const auto chosen = (*entries)[static_cast<std::size_t>(index)];
        entries->erase(entries->begin() + index);
        // Asks in the group's own language, so that image ids reused across languages lead to the
        // matching picture where there is one.
        const auto* image = find_resource(NameOrId::ordinal(RT_ICON_ID),
                                          NameOrId::ordinal(chosen.iconId), group->language);
        if (!image) {
            continue;
        }
        auto decoded = decode_icon_image(image->data);
        if (decoded.image) {
            return std::move(decoded.image);
        }
    }
    return std::nullopt;
}

namespace {

using IconKey = std::tuple<bool, WORD, std::string, int, int>;

// The resource room's part of the platform: icons made from resources, each
// made once per platform and shared.
struct IconCache final : core::RoomState {
    // Plain handles, which this struct doesn't destroy; load_icon checks each one before giving it
    // out again.
    std::map<IconKey, HICON> icons;
};

} // namespace

// Serves from the cache when it can. A failure is not remembered, so a missing icon is searched
// for again on each call.
HICON load_icon(const NameOrId& name, int width, int height) {
    using Key = IconKey;
    auto& cache = core::room_state<IconCache>(core::Room::Res).icons;
    Key key{name.isId, name.id, name.isId ? std::string{} : name.name, width, height};
    // Names match without regard to case in the lookup, so the key is folded too; otherwise "app"
    // and "APP" would each get a handle for the same icon.
    if (!name.isId) {
        for (auto& ch : std::get<2>(key)) {
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
    }
    if (auto it = cache.find(key); it != cache.end()) {
        // The handle stays valid unless someone destroyed it; then make it again.
        if (gfx::icon_size(it->second).cx != 0) {
            return it->second;
        }
        // The dead entry must go, as the emplace below doesn't replace an existing key.
        cache.erase(it);
    }
    auto image = load_icon_image(name, width, height);
    if (!image) {
        return nullptr;
    }
    HICON icon = gfx::create_icon_from_images(image->color, image->mask);
    if (icon) {
        cache.emplace(std::move(key), icon);
    }
    return icon;
}

} // namespace quendrel::res
