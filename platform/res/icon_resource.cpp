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

constexpr std::uint8_t k_png_signature[] = {0x89, 'P', 'N', 'G'};
constexpr DWORD k_bi_rgb = 0;
constexpr DWORD k_bi_bitfields = 3;

std::size_t dib_stride(int width, int bits) {
    return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
}

} // namespace

std::optional<std::vector<IconDirEntry>> parse_icon_group(std::span<const std::uint8_t> data) {
    ByteReader r(data);
    const WORD reserved = r.u16();
    const WORD type = r.u16();
    const WORD count = r.u16();
    if (!r.ok() || reserved != 0 || type != 1) {
        return std::nullopt;
    }
    std::vector<IconDirEntry> entries;
    for (WORD i = 0; i < count; ++i) {
        IconDirEntry e;
        const BYTE w = r.u8();
        const BYTE h = r.u8();
        e.width = w == 0 ? 256 : w;
        e.height = h == 0 ? 256 : h;
        e.color_count = r.u8();
        r.u8(); // reserved
        e.planes = r.u16();
        e.bit_count = r.u16();
        e.bytes_in_res = r.u32();
        e.icon_id = r.u16();
        entries.push_back(e);
    }
    if (!r.ok()) {
        return std::nullopt;
    }
    return entries;
}

int choose_icon_image(const std::vector<IconDirEntry>& entries, int width, int height) {
    int best = -1;
    std::tuple<int, int, int> best_key{};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        const int distance = std::abs(e.width - width) + std::abs(e.height - height);
        const int smaller = (e.width < width || e.height < height) ? 1 : 0;
        const int bits = e.bit_count != 0 ? e.bit_count : (e.color_count > 16 ? 8 : 4);
        // Lower is better in every part: distance, then larger before smaller, then depth.
        const std::tuple<int, int, int> key{distance, smaller, -bits};
        if (best < 0 || key < best_key) {
            best = static_cast<int>(i);
            best_key = key;
        }
    }
    return best;
}

IconDecodeResult decode_icon_image(std::span<const std::uint8_t> dib) {
    if (dib.size() >= 4 &&
        std::equal(std::begin(k_png_signature), std::end(k_png_signature), dib.begin())) {
        return {std::nullopt, "PNG-compressed icon images are not supported"};
    }
    ByteReader r(dib);
    const DWORD header_size = r.u32();
    const std::int32_t width = r.i32();
    const std::int32_t double_height = r.i32();
    r.u16(); // planes
    const WORD bits = r.u16();
    const DWORD compression = r.u32();
    r.u32(); // image size
    r.u32(); // x pixels per metre
    r.u32(); // y pixels per metre
    const DWORD colors_used = r.u32();
    if (!r.ok() || header_size < 40) {
        return {std::nullopt, "icon image header is truncated"};
    }
    const int height = double_height / 2;
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024) {
        return {std::nullopt, "icon image has an impossible size"};
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
        return {std::nullopt, "icon image has an unsupported bit depth"};
    }
    if (compression != k_bi_rgb && !(compression == k_bi_bitfields && bits == 32)) {
        return {std::nullopt, "icon image is compressed"};
    }
    r.seek(header_size);
    if (compression == k_bi_bitfields) {
        r.skip(12); // the masks of a 32-bit image are the usual 8-8-8 ones
    }
    std::vector<gfx::Pixel> palette;
    if (bits <= 8) {
        const std::size_t count = colors_used != 0 && colors_used <= (1u << bits)
                                      ? colors_used
                                      : (std::size_t{1} << bits);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t b = r.u8();
            const std::uint8_t g = r.u8();
            const std::uint8_t red = r.u8();
            r.u8();
            palette.push_back((gfx::Pixel{red} << 16) | (gfx::Pixel{g} << 8) | b);
        }
        palette.resize(std::size_t{1} << bits, 0);
    }
    const std::size_t xor_stride = dib_stride(width, bits);
    const std::size_t and_stride = dib_stride(width, 1);
    const auto xor_bytes = r.bytes(xor_stride * static_cast<std::size_t>(height));
    // Some writers leave the mask off 32-bit images; alpha then stands alone.
    const bool has_mask = r.remaining() >= and_stride * static_cast<std::size_t>(height);
    const auto and_bytes = has_mask ? r.bytes(and_stride * static_cast<std::size_t>(height))
                                    : std::span<const std::uint8_t>{};
    if (!r.ok()) {
        return {std::nullopt, "icon image data is truncated"};
    }
    if (!has_mask && bits != 32) {
        return {std::nullopt, "icon image has no mask"};
    }

    IconImage image{gfx::Bitmap(width, height), gfx::Bitmap(width, height)};
    bool any_alpha = false;
    if (bits == 32) {
        for (std::size_t i = 3; i < xor_bytes.size(); i += 4) {
            any_alpha = any_alpha || xor_bytes[i] != 0;
        }
    }
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up.
        const std::uint8_t* src =
            xor_bytes.data() + xor_stride * static_cast<std::size_t>(height - 1 - y);
        const std::uint8_t* mask_row =
            has_mask ? and_bytes.data() + and_stride * static_cast<std::size_t>(height - 1 - y)
                     : nullptr;
        for (int x = 0; x < width; ++x) {
            gfx::Pixel colour = 0;
            bool transparent = mask_row && ((mask_row[x / 8] >> (7 - x % 8)) & 1) != 0;
            switch (bits) {
            case 1:
                colour = palette[(src[x / 8] >> (7 - x % 8)) & 1];
                break;
            case 4:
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
                if (any_alpha && p[3] < 128) {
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
            image.color.at(x, y) = (transparent && bits == 32 && any_alpha) ? 0 : colour;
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
        const int index = choose_icon_image(*entries, width, height);
        const auto chosen = (*entries)[static_cast<std::size_t>(index)];
        entries->erase(entries->begin() + index);
        const auto* image = find_resource(NameOrId::ordinal(RT_ICON_ID),
                                          NameOrId::ordinal(chosen.icon_id), group->language);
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
    std::map<IconKey, HICON> icons;
};

} // namespace

HICON load_icon(const NameOrId& name, int width, int height) {
    using Key = IconKey;
    auto& cache = core::room_state<IconCache>(core::Room::Res).icons;
    Key key{name.is_id, name.id, name.is_id ? std::string{} : name.name, width, height};
    if (!name.is_id) {
        for (auto& ch : std::get<2>(key)) {
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
    }
    if (auto it = cache.find(key); it != cache.end()) {
        // The handle stays valid unless someone destroyed it; then make it again.
        if (gfx::icon_size(it->second).cx != 0) {
            return it->second;
        }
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
