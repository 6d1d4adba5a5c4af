#include "platform/core/damage_record.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quendrel::core {

namespace {

std::int64_t area_of(const CRect& r) {
    return r.IsRectEmpty() ? 0 : std::int64_t{r.Width()} * r.Height();
}

// Two rectangles are sent as one when that adds few pixels: the dots of one
// grid row become one strip, a strip and the column beside it one rectangle.
constexpr std::int64_t kFewPixels = 64;
bool worth_uniting(const CRect& a, const CRect& b) {
    const std::int64_t apart = area_of(a) + area_of(b);
    return area_of(united(a, b)) <= apart + std::max(kFewPixels, apart / 4);
}

// Whether `inner` (not empty) lies wholly inside `outer`.
constexpr bool holds(const CRect& outer, const CRect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

// The parts of `a` outside `b`: up to four rectangles.
std::array<CRect, 4> outside(const CRect& a, const CRect& b) {
    const CRect common = intersected(a, b);
    if (common.IsRectEmpty()) {
        return {a, CRect(), CRect(), CRect()};
    }
    return {CRect(a.left, a.top, a.right, common.top),
            CRect(a.left, common.bottom, a.right, a.bottom),
            CRect(a.left, common.top, common.left, common.bottom),
            CRect(common.right, common.top, a.right, common.bottom)};
}

} // namespace

DamageRecord DamageRecord::written(const CRect& area) {
    DamageRecord record;
    record.add_write(area);
    return record;
}

void DamageRecord::clear() {
    m_lastMoved.SetRectEmpty();
    m_moves.clear();
    m_writes.clear();
    m_lost = false;
}

CRect DamageRecord::bounds() const {
    CRect all;
    for (const Move& move : m_moves) {
        all = united(all, move.to());
    }
    for (const CRect& write : m_writes) {
        all = united(all, write);
    }
    return all;
}

void DamageRecord::add_write(const CRect& area) {
    if (area.IsRectEmpty()) {
        return;
    }
    add_write_unmerged(area);
    while (m_writes.size() > kMostWrites) {
        // The two whose union adds the fewest pixels become one.
        std::size_t best = 0;
        std::size_t other = 1;
        std::int64_t bestGrowth = INT64_MAX;
        for (std::size_t i = 0; i < m_writes.size(); ++i) {
            for (std::size_t j = i + 1; j < m_writes.size(); ++j) {
                const std::int64_t growth = area_of(united(m_writes[i], m_writes[j])) -
                                            area_of(m_writes[i]) - area_of(m_writes[j]);
                if (growth < bestGrowth) {
                    bestGrowth = growth;
                    best = i;
                    other = j;
                }
            }
        }
        const CRect both = united(m_writes[best], m_writes[other]);
        m_writes.erase(m_writes.begin() + static_cast<std::ptrdiff_t>(other));
        m_writes.erase(m_writes.begin() + static_cast<std::ptrdiff_t>(best));
        add_write_unmerged(both);
    }
}

void DamageRecord::add_write_unmerged(const CRect& area) {
    // A step writes much that an earlier write of it already covers (the dots
    // of a grid column, a strip drawn twice): comparing edges is enough.
    for (const CRect& held : m_writes) {
        if (holds(held, area)) {
            return;
        }
    }
    // Writes come in runs along a row or down a strip: the last one first.
    if (!m_writes.empty()) {
        CRect& last = m_writes.back();
        if (worth_uniting(last, area)) {
            last = united(last, area);
            return;
        }
    }
    CRect grown = area;
    // The last write was weighed against `area` above; only once `area` has
    // grown can the answer change.
    std::size_t unweighed = m_writes.empty() ? 0 : m_writes.size() - 1;
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < unweighed; ++i) {
            const CRect& held = m_writes[i];
            if (grown != area && holds(held, grown)) {
                return;
            }
            if (worth_uniting(held, grown)) {
                grown = united(held, grown);
                m_writes.erase(m_writes.begin() + static_cast<std::ptrdiff_t>(i));
                unweighed = m_writes.size();
                again = true;
                break;
            }
        }
    }
    m_writes.push_back(grown);
}

void DamageRecord::moves_to_writes() {
    m_lastMoved.SetRectEmpty();
    const std::vector<Move> moves = std::move(m_moves);
    m_moves.clear();
    for (const Move& move : moves) {
        add_write(move.to());
    }
}

void DamageRecord::add_move(const CRect& from, CPoint offset) {
    if (from.IsRectEmpty() || (offset.x == 0 && offset.y == 0)) {
        return;
    }
    const bool sameBlock = !m_moves.empty() && m_lastMoved == from;
    if (!sameBlock && m_moves.size() == kMostMoves) {
        moves_to_writes();
    }
    // What was written inside the block goes with it; where it was written
    // stays written, whatever the move brings there.
    // (A record shown after every step has no writes here.)
    if (!m_writes.empty()) {
        const std::size_t before = m_writes.size();
        std::array<CRect, kMostWrites + 1> carried;
        std::size_t carriedCount = 0;
        for (std::size_t i = 0; i < before && carriedCount < carried.size(); ++i) {
            CRect inside = intersected(m_writes[i], from);
            if (!inside.IsRectEmpty()) {
                inside.OffsetRect(offset);
                carried[carriedCount++] = inside;
            }
        }
        for (std::size_t i = 0; i < carriedCount; ++i) {
            add_write(carried[i]);
        }
    }

    if (!sameBlock) {
        m_moves.push_back(Move{from, offset});
        m_lastMoved = from;
        return;
    }
    // The block moved (`first`, the steps so far) and then again by
    // `offset`: the pixels that made both moves make one. What the second
    // move brought from elsewhere, and what the first filled that the second
    // did not overwrite, are written.
    const Move first = m_moves.back();
    CRect within = from;
    within.OffsetRect(-first.offset.x, -first.offset.y);
    const CRect both = intersected(first.from, within);
    const Move combined{both, CPoint(first.offset.x + offset.x, first.offset.y + offset.y)};
    CRect secondTo = from;
    secondTo.OffsetRect(offset);
    m_moves.pop_back();
    if (!both.IsRectEmpty() && (combined.offset.x != 0 || combined.offset.y != 0)) {
        m_moves.push_back(combined);
        for (const CRect& rest : outside(secondTo, combined.to())) {
            add_write(rest);
        }
    } else {
        // Nothing made both moves: the last move is another block's now.
        m_lastMoved.SetRectEmpty();
        add_write(secondTo);
    }
    for (const CRect& rest : outside(first.to(), secondTo)) {
        add_write(rest);
    }
}

} // namespace quendrel::core
