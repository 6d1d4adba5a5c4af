/*
 * Converts between pixel buffers and PNG files through libpng's simplified API. The handle
 * overloads find the pixels and pass them to the bitmap overload, which packs them into a
 * temporary RGB array and writes that through core::WholeFile. Reading takes two libpng steps,
 * header then pixels, and failure of either gives an empty result.
 */
#include "platform/gfx/png_io.h"

#include "platform/core/whole_file.h"
#include "platform/gfx/gdi.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace quendrel::gfx {

bool write_png(const Bitmap& bitmap, const std::string& path) {
    if (bitmap.empty()) {
        return false;
    }
    // Widened before multiplying, so a large bitmap does not overflow int.
    std::vector<png_byte> rgb(static_cast<std::size_t>(bitmap.width()) * bitmap.height() * 3);
    std::size_t i = 0;
    for (Pixel p : bitmap.pixels()) {
        // Red comes from bits 16 to 23, so 0x112233 is stored as the bytes 11, 22, 33.
        rgb[i++] = static_cast<png_byte>(p >> 16);
        rgb[i++] = static_cast<png_byte>(p >> 8);
        rgb[i++] = static_cast<png_byte>(p);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.width());
    image.height = static_cast<png_uint_32>(bitmap.height());
    image.format = PNG_FORMAT_RGB;
    // Not png_image_write_to_file: on a failure it removes whatever is at the
    // path, a device node or a good earlier file alike.
    core::WholeFile file(path);
    std::FILE* stream = file.stream();
    if (stream == nullptr) {
        return false;
    }
    // Cleared so that a failure below does not report an error left by an earlier call.
    errno = 0;
    // A row stride of 0 tells libpng the rows are packed without padding, as the array above is.
    const int ok = png_image_write_to_stdio(&image, stream, 0, rgb.data(), 0, nullptr);
    if (ok == 0) {
        file.fail(errno);
    }
    png_image_free(&image);
    return file.commit();
}

bool write_png(HDC dc, const std::string& path) {
    auto pixels = bitmap_of(dc);
    return pixels && write_png(*pixels, path);
}

bool write_png(HBITMAP bitmap, const std::string& path) {
    auto pixels = bitmap_of(bitmap);
    return pixels && write_png(*pixels, path);
}

std::optional<Bitmap> read_png(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    // BGRA in memory is 0xAARRGGBB as a little-endian 32-bit word.
    image.format = PNG_FORMAT_BGRA;
    // The size is known once the header is read, and the buffer must exist before the pixels are
    // decoded into it.
    Bitmap bitmap(static_cast<int>(image.width), static_cast<int>(image.height));
    if (png_image_finish_read(&image, nullptr, bitmap.pixels().data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    // Clears the alpha byte that BGRA leaves in the top eight bits.
    for (Pixel& p : bitmap.pixels()) {
        p &= kPixelMask;
    }
    return bitmap;
}

} // namespace quendrel::gfx
