#pragma once
// Snapshots of pixel buffers as PNG files (8-bit RGB).

#include "platform/core/win_types.h"
#include "platform/gfx/bitmap.h"

#include <optional>
#include <string>

namespace quendrel::gfx {

// Written whole or not at all, and only over a regular file (see
// platform/core/whole_file.h): false, with the reason in the last error and
// core::last_file_error(), when the file cannot be written.
bool write_png(const Bitmap& bitmap, const std::string& path);
// The pixels of the bitmap selected into a memory surface, of a target
// surface's whole target, or of a bitmap handle.
bool write_png(HDC dc, const std::string& path);
bool write_png(HBITMAP bitmap, const std::string& path);
// Any PNG libpng reads; alpha is dropped. Empty when the file is unreadable.
std::optional<Bitmap> read_png(const std::string& path);

} // namespace quendrel::gfx
