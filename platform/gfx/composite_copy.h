#pragma once
// The copy of a pending composite ("a copy of a base image, then an OR of
// another over it") into a plain image, done by the pixels that changed.
//
// A chart shows each step by copying scale | trace into its window's image,
// where the trace has only scrolled a block sideways and been drawn on near its
// edge since the last copy. When the window's image still holds that last copy
// (nobody else wrote there since, or only where it is known), the base is
// unchanged and flat along the scrolled block's rows (a plain background,
// horizontal lines), and the other image changed only by the rotation of that
// block and by writes inside a known rectangle, the image's block is moved by
// the rotation in place and only the pixels that changed are composed again.
// Anything else falls back to composing the whole area. Either way the image
// ends exactly as the whole composition would have left it.

#include "platform/gfx/bitmap.h"

#include <cstdint>
#include <vector>

namespace quendrel::gfx {

struct CompositeMemo {
    // The store was written: without an area anything may have changed, and
    // every composite held is forgotten; with one, those over it are stale
    // there.
    void forget();
    void note_write(const CRect& area);

    // A composite copied into this store (as a destination): `area` holds the
    // composite's pixels from `from` on, as they were when the other image's
    // log restarted at `overEpoch`, except inside `stale` (written since).
    struct Held {
        CRect area;
        CPoint from;
        std::uint64_t baseId = 0;
        std::uint64_t baseVersion = 0;
        std::uint64_t overId = 0;
        std::uint64_t overEpoch = 0;
        CRect stale;
        std::uint64_t lastUse = 0;
    };
    std::vector<Held> held;
    std::uint64_t uses = 0;

    // As a base: the columns [left, right) over which every row of `block`
    // is constant, except the rows listed in `uneven`; worked out again when
    // the store's version or the block changes.
    struct Flat {
        bool known = false;
        std::uint64_t version = 0;
        CRect block;
        int left = 0;
        int right = 0;
        std::vector<int> uneven;
        // Per row of the block: whether it is even, and then its value.
        std::vector<unsigned char> even;
        std::vector<Pixel> value;
        // The base's columns [block.left, left), row by row, when they are few.
        static constexpr int kMostEdgeColumns = 8;
        int edgeWidth = 0;
        std::vector<Pixel> edge;
        // For a move of `by` columns over [moveLeft, moveRight): in the uneven
        // rows, the columns (row, x) whose base pixel differs from the one the
        // move brings there; x = -1 for a row that differs too often.
        bool differingKnown = false;
        int moveBy = 0;
        int moveLeft = 0;
        int moveRight = 0;
        std::vector<std::pair<int, int>> differing;
    };
    Flat flat;
};

// Copies the pixels of the pending `source` from `from` on into `area` of
// `dest`, which must not be pending nor have its columns rotated; `area` lies
// inside `dest` and, moved to `from`, inside `source`. A destination that
// records its damage is told the block moved, if one was, and the rectangles
// composed again, instead of the whole area.
void copy_composite(Bitmap& dest, const CRect& area, const Bitmap& source, CPoint from);

} // namespace quendrel::gfx
