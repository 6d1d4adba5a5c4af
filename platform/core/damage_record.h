#pragma once
// How an image changed since a desktop last showed it, so that the desktop can
// bring its copy up to date by the changes alone: blocks of pixels the image
// moved within itself, then rectangles it wrote.
//
// To apply a record to a copy of the previous frame: make the moves in order,
// each as a copy that reads its whole source before it writes (an overlapping
// BitBlt), then copy every written rectangle from the new image. That gives
// the new image exactly. Writes made before a move are carried along by it in
// the record, which is why all the moves come first.
//
// A record keeps a few moves and a few rectangles. Consecutive moves of the
// same block (a chart stepping twice between two frames) become one; beyond
// what it keeps, moves turn into writes of where they went and rectangles are
// united, so a record always covers every change, only less cheaply. A record
// that was told of a change it cannot place is `lost`: its owner then shows a
// rectangle that it knows holds every change instead.

#include "platform/core/geometry.h"

#include <cstddef>
#include <vector>

namespace quendrel::core {

class DamageRecord {
public:
    // The pixels of `from` went to `from` moved by `offset`.
    struct Move {
        CRect from;
        CPoint offset;
        CRect to() const {
            CRect r = from;
            r.OffsetRect(offset);
            return r;
        }
        bool operator==(const Move&) const = default;
    };

    static constexpr std::size_t kMostMoves = 4;
    static constexpr std::size_t kMostWrites = 16;

    // Both in image coordinates, inside the image (callers clip).
    void add_write(const CRect& area);
    void add_move(const CRect& from, CPoint offset);
    // A change the record cannot place.
    void lose() { m_lost = true; }
    void clear();

    bool lost() const { return m_lost; }
    bool empty() const { return !m_lost && m_moves.empty() && m_writes.empty(); }
    const std::vector<Move>& moves() const { return m_moves; }
    const std::vector<CRect>& writes() const { return m_writes; }
    // Every pixel that may have changed: where the moves went and the writes.
    CRect bounds() const;

    // A record of one write, for what is shown whole.
    static DamageRecord written(const CRect& area);

private:
    void add_write_unmerged(const CRect& area);
    void moves_to_writes();

    std::vector<Move> m_moves;
    // The block the caller last moved, which the last move continues.
    CRect m_lastMoved;
    std::vector<CRect> m_writes;
    bool m_lost = false;
};

} // namespace quendrel::core
