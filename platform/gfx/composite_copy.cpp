#include "platform/gfx/composite_copy.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace quendrel::gfx {

namespace {

// Enough for a few charts in one window; beyond that the oldest is dropped.
constexpr std::size_t kHeldPerImage = 4;

CRect cut(const CRect& a, const CRect& b) {
    CRect r;
    r.IntersectRect(a, b);
    return r;
}

CRect unite(const CRect& a, const CRect& b) {
    if (a.IsRectEmpty()) {
        return b;
    }
    if (b.IsRectEmpty()) {
        return a;
    }
    return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

// Each row is taken as a run of one value around the block's middle column;
// the rows whose run covers at least half the block agree on the columns all
// their runs cover, and the others are uneven.
const CompositeMemo::Flat& flat_of(const Bitmap& base, const CRect& block) {
    CompositeMemo::Flat& flat = base.memo().flat;
    if (flat.known && flat.version == base.store_version() && flat.block == block) {
        return flat;
    }
    flat.known = true;
    flat.version = base.store_version();
    flat.block = block;
    flat.uneven.clear();
    const int n = block.Width();
    const int middle = n / 2;
    int left = block.left;
    int right = block.right;
    thread_local std::vector<Pixel> row;
    row.resize(static_cast<std::size_t>(n));
    for (int y = block.top; y < block.bottom; ++y) {
        base.read_row(y, block.left, block.right, row.data());
        const Pixel value = row[static_cast<std::size_t>(middle)];
        int l = middle;
        while (l > 0 && row[static_cast<std::size_t>(l - 1)] == value) {
            --l;
        }
        int r = middle + 1;
        while (r < n && row[static_cast<std::size_t>(r)] == value) {
            ++r;
        }
        if (r - l < (n + 1) / 2) {
            flat.uneven.push_back(y);
            continue;
        }
        left = std::max(left, block.left + l);
        right = std::min(right, block.left + r);
    }
    flat.left = left;
    flat.right = right;
    return flat;
}

// Composes `rects` (source coordinates) into the destination, the spans of
// each row merged so that no pixel is composed twice.
void compose(Pixel* data, std::size_t stride, const Bitmap& source, const std::vector<CRect>& rects,
             CPoint shift) {
    int top = INT_MAX;
    int bottom = INT_MIN;
    for (const CRect& r : rects) {
        top = std::min(top, static_cast<int>(r.top));
        bottom = std::max(bottom, static_cast<int>(r.bottom));
    }
    thread_local std::vector<std::pair<int, int>> spans;
    for (int y = top; y < bottom; ++y) {
        spans.clear();
        for (const CRect& r : rects) {
            if (y >= r.top && y < r.bottom) {
                spans.emplace_back(r.left, r.right);
            }
        }
        if (spans.empty()) {
            continue;
        }
        std::sort(spans.begin(), spans.end());
        Pixel* row = data + static_cast<std::size_t>(y + shift.y) * stride + shift.x;
        auto [l, r] = spans.front();
        for (std::size_t i = 1; i < spans.size(); ++i) {
            if (spans[i].first <= r) {
                r = std::max(r, spans[i].second);
                continue;
            }
            source.read_row(y, l, r, row + l);
            std::tie(l, r) = spans[i];
        }
        source.read_row(y, l, r, row + l);
    }
}

// The destination's `src` (moved by `shift`) held the composite as it was at
// the restart of the other image's log, except inside `stale` (source
// coordinates); the base has not changed since.
void update(Pixel* data, std::size_t stride, const Bitmap& source, const CRect& src, CPoint shift,
            CRect stale) {
    const Bitmap& base = source.composite_base();
    const Bitmap::ChangeLog& log = source.composite_over().change_log();
    thread_local std::vector<CRect> todo;
    todo.clear();
    const auto add = [&](const CRect& r) {
        const CRect inside = cut(r, src);
        if (!inside.IsRectEmpty()) {
            todo.push_back(inside);
        }
    };
    add(stale);
    add(log.dirty);
    const CRect moving = cut(log.block, src);
    if (log.rotation != 0 && !moving.IsRectEmpty()) {
        // The other image's block rotated left by `rotation`, which is a move
        // right by the rest of its width: the shorter move is made.
        const int n = log.block.Width();
        const bool leftwards = log.rotation <= n - log.rotation;
        const int by = leftwards ? log.rotation : n - log.rotation;
        const CompositeMemo::Flat& flat = flat_of(base, log.block);
        const int cl = std::max(flat.left, static_cast<int>(moving.left));
        const int cr = std::min(flat.right, static_cast<int>(moving.right));
        if (cr - cl > by) {
            // Where the base is flat, the composite's pixels move with the
            // other image's; the columns that wrapped round, those where the
            // base is not flat and the uneven rows are composed afresh.
            const auto bytes = static_cast<std::size_t>(cr - cl - by) * sizeof(Pixel);
            auto uneven = std::lower_bound(flat.uneven.begin(), flat.uneven.end(),
                                           static_cast<int>(moving.top));
            for (int y = moving.top; y < moving.bottom; ++y) {
                if (uneven != flat.uneven.end() && *uneven == y) {
                    add(CRect(moving.left, y, moving.right, y + 1));
                    ++uneven;
                    continue;
                }
                Pixel* row = data + static_cast<std::size_t>(y + shift.y) * stride + shift.x;
                if (leftwards) {
                    std::memmove(row + cl, row + cl + by, bytes);
                } else {
                    std::memmove(row + cl + by, row + cl, bytes);
                }
            }
            const int keptLeft = leftwards ? cl : cl + by;
            const int keptRight = leftwards ? cr - by : cr;
            add(CRect(moving.left, moving.top, keptLeft, moving.bottom));
            add(CRect(keptRight, moving.top, moving.right, moving.bottom));
            // What others wrote has moved too.
            stale.OffsetRect(leftwards ? -by : by, 0);
            add(stale);
        } else {
            add(moving);
        }
    }
    if (!todo.empty()) {
        compose(data, stride, source, todo, shift);
    }
}

} // namespace

void forget_composites(CompositeMemo& memo) {
    memo.held.clear();
}

void note_composite_write(CompositeMemo& memo, const CRect& area) {
    for (CompositeMemo::Held& held : memo.held) {
        held.stale = unite(held.stale, cut(held.area, area));
    }
}

void copy_composite(Bitmap& dest, const CRect& area, const Bitmap& source, CPoint from) {
    if (area.IsRectEmpty()) {
        return;
    }
    const Bitmap& base = source.composite_base();
    const Bitmap& over = source.composite_over();
    // Owned and plain before anything of its store is looked at.
    Pixel* data = dest.write_data(CRect());
    const auto stride = static_cast<std::size_t>(dest.width());
    const CPoint shift(area.left - from.x, area.top - from.y);
    const CRect src(from.x, from.y, from.x + area.Width(), from.y + area.Height());

    CompositeMemo& memo = dest.memo();
    auto held = std::find_if(memo.held.begin(), memo.held.end(), [&](const CompositeMemo::Held& h) {
        return h.area == area && h.from == from;
    });
    const bool current = held != memo.held.end() && held->baseId == base.store_id() &&
                         held->baseVersion == base.store_version() &&
                         held->overId == over.store_id() &&
                         held->overEpoch == over.change_log().epoch;
    if (current) {
        CRect stale = held->stale;
        stale.OffsetRect(-shift.x, -shift.y);
        update(data, stride, source, src, shift, stale);
    } else {
        for (int y = src.top; y < src.bottom; ++y) {
            source.read_row(y, src.left, src.right,
                            data + static_cast<std::size_t>(y + shift.y) * stride + area.left);
        }
    }
    // Other composites held over the same pixels see the write; this one is
    // now current.
    dest.write_data(area);
    if (held == memo.held.end()) {
        if (memo.held.size() < kHeldPerImage) {
            memo.held.emplace_back();
            held = memo.held.end() - 1;
        } else {
            held = std::min_element(memo.held.begin(), memo.held.end(),
                                    [](const CompositeMemo::Held& a, const CompositeMemo::Held& b) {
                                        return a.lastUse < b.lastUse;
                                    });
        }
    }
    held->area = area;
    held->from = from;
    held->baseId = base.store_id();
    held->baseVersion = base.store_version();
    held->overId = over.store_id();
    held->overEpoch = over.restart_change_log();
    held->stale.SetRectEmpty();
    held->lastUse = ++memo.uses;
}

} // namespace quendrel::gfx
