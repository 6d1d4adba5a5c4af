/*
 * Replays a damage record in two passes: moves shift pixels the copy already holds, then writes
 * overwrite from the new image, so swapping the passes would let moves drag new pixels out of
 * place.
 */
#include "platform/gfx/damage_apply.h"

#include <cstring>

namespace quendrel::gfx {

namespace {

[[maybe_unused]] bool inside(const CRect& r, const Bitmap& b) {
    return core::intersected(r, CRect(0, 0, b.width(), b.height())) == r;
}

} // namespace

void apply_damage(Bitmap& shown, const Bitmap& image, const core::DamageRecord& damage) {
    QUENDREL_VERIFY(shown.width() == image.width() && shown.height() == image.height(),
                    "apply_damage: the copy is the image's size");
    QUENDREL_VERIFY(!damage.lost(), "apply_damage: the record knows what changed");
    Pixel* shownData = shown.pixels().data();
    const Pixel* imageData = image.pixels().data();
    // One stride serves both bitmaps because their widths were checked equal.
    const auto stride = static_cast<std::size_t>(shown.width());
    const auto at = [stride](auto* data, int x, int y) {
        return data + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x);
    };
    for (const core::DamageRecord::Move& move : damage.moves()) {
        const CRect to = move.to();
        QUENDREL_VERIFY(inside(move.from, shown) && inside(to, shown),
                        "apply_damage: a move lies inside the image");
        const auto bytes = static_cast<std::size_t>(move.from.Width()) * sizeof(Pixel);
        // Rows in the order that reads each source row before it is written.
        const bool downwards = move.offset.y > 0;
        for (int i = 0; i < move.from.Height(); ++i) {
            // Moving rows 0 to 9 down by 2 starts with row 9 into row 11; going from the top, row
            // 0 would overwrite row 2 before it was read.
            const int y = downwards ? move.from.bottom - 1 - i : move.from.top + i;
            // A sideways move overlaps itself within one row, which memcpy does not allow.
            std::memmove(at(shownData, to.left, y + move.offset.y),
                         at(shownData, move.from.left, y), bytes);
        }
    }
    // Overlapping writes are harmless in any order, as each copies the same final pixels.
    for (const CRect& write : damage.writes()) {
        QUENDREL_VERIFY(inside(write, shown), "apply_damage: a write lies inside the image");
        const auto bytes = static_cast<std::size_t>(write.Width()) * sizeof(Pixel);
        for (int y = write.top; y < write.bottom; ++y) {
            std::memcpy(at(shownData, write.left, y), at(imageData, write.left, y), bytes);
        }
    }
}

} // namespace quendrel::gfx
