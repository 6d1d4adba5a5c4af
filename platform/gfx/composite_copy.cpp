#include "platform/gfx/composite_copy.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace quendrel::gfx {

namespace {

// Enough for a few charts in one window; beyond that the oldest is dropped.
constexpr std::size_t kHeldPerImage = 4;

// Each row is taken as a run of one value around the block's middle column;
// the rows whose run covers at least half the block agree on the columns all
// their runs cover, and the others are uneven. The few columns left of that
// are kept too, so that the move need not read them from the base.
CompositeMemo::Flat& flat_of(const Bitmap& base, const CRect& block) {
    CompositeMemo::Flat& flat = base.memo().flat;
    if (flat.known && flat.version == base.store_version() && flat.block == block) {
        return flat;
    }
    const int n = block.Width();
    const auto rows = static_cast<std::size_t>(block.Height());
    flat.known = true;
    flat.differingKnown = false;
    flat.version = base.store_version();
    flat.block = block;
    flat.uneven.clear();
    flat.value.assign(rows, 0);
    flat.even.assign(rows, 0);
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
        flat.value[static_cast<std::size_t>(y - block.top)] = value;
        flat.even[static_cast<std::size_t>(y - block.top)] = 1;
        left = std::max(left, block.left + l);
        right = std::min(right, block.left + r);
    }
    flat.left = left;
    flat.right = right;
    flat.edgeWidth =
        left - block.left <= CompositeMemo::Flat::kMostEdgeColumns ? left - block.left : 0;
    flat.edge.assign(rows * static_cast<std::size_t>(flat.edgeWidth), 0);
    for (int y = block.top; flat.edgeWidth > 0 && y < block.bottom; ++y) {
        base.read_row(y, block.left, left,
                      flat.edge.data() + static_cast<std::size_t>(y - block.top) * flat.edgeWidth);
    }
    return flat;
}

// The uneven rows move too; only where the base's pixel differs from the one
// the move brings is the composite composed again there (a row of grid dots:
// the dots and the columns one move before them).
const std::vector<std::pair<int, int>>& differing_of(const Bitmap& base, CompositeMemo::Flat& flat,
                                                     int left, int right, int by, bool leftwards) {
    const int signedBy = leftwards ? by : -by;
    if (flat.differingKnown && flat.moveBy == signedBy && flat.moveLeft == left &&
        flat.moveRight == right) {
        return flat.differing;
    }
    flat.differingKnown = true;
    flat.moveBy = signedBy;
    flat.moveLeft = left;
    flat.moveRight = right;
    flat.differing.clear();
    thread_local std::vector<Pixel> row;
    row.resize(static_cast<std::size_t>(right - left));
    const int from = leftwards ? left : left + by;
    const int to = leftwards ? right - by : right;
    for (int y : flat.uneven) {
        base.read_row(y, left, right, row.data());
        const std::size_t rowStart = flat.differing.size();
        for (int x = from; x < to; ++x) {
            const Pixel brought = row[static_cast<std::size_t>(x + signedBy - left)];
            if (row[static_cast<std::size_t>(x - left)] != brought) {
                flat.differing.emplace_back(y, x);
            }
        }
        if (flat.differing.size() - rowStart > static_cast<std::size_t>(right - left) / 4) {
            flat.differing.resize(rowStart);
            flat.differing.emplace_back(y, -1);
        }
    }
    return flat.differing;
}

// Below this many pixels a span is composed pixel by pixel: a strip a few
// columns wide down every row would otherwise cost a row's setting up per row.
constexpr int kShortSpan = 32;

// The move of the block's rows within the destination by `by` columns over
// the columns [left, right) it keeps (source coordinates); the uneven rows
// stay. Leftwards, the columns [edgeLeft, left) are brought up to date on the
// way (see move_rows).
struct BlockMove {
    int top = 0;
    int bottom = 0;
    int edgeLeft = 0;
    int left = 0;
    int right = 0;
    int by = 0;
    bool leftwards = true;
    const CompositeMemo::Flat* flat = nullptr;
};

// Where the base is flat, its value is known without reading it.
bool flat_value(const CompositeMemo::Flat* flat, int y, Pixel& value) {
    if (flat == nullptr || y < flat->block.top || y >= flat->block.bottom) {
        return false;
    }
    const auto i = static_cast<std::size_t>(y - flat->block.top);
    value = flat->value[i];
    return flat->even[i] != 0;
}

void move_rows(Pixel* data, std::size_t stride, const Bitmap& source, CPoint shift,
               const BlockMove& move) {
    const Bitmap& over = source.composite_over();
    const Pixel* overData = over.read_data();
    const auto width = static_cast<std::size_t>(source.width());
    const CompositeMemo::Flat& flat = *move.flat;
    const auto bytes = static_cast<std::size_t>(move.right - move.left - move.by) * sizeof(Pixel);
    for (int y = move.top; y < move.bottom; ++y) {
        Pixel value = 0;
        const bool even = flat_value(&flat, y, value);
        Pixel* row = data + static_cast<std::size_t>(y + shift.y) * stride + shift.x;
        if (!even) {
            if (move.leftwards) {
                std::memmove(row + move.left, row + move.left + move.by, bytes);
            } else {
                std::memmove(row + move.left + move.by, row + move.left, bytes);
            }
            continue;
        }
        if (!move.leftwards) {
            std::memmove(row + move.left + move.by, row + move.left, bytes);
            continue;
        }
        // A column left of the flat part now shows base(x) | other(x + by),
        // and the destination's column x + by still holds base(x + by) |
        // other(x + by): where base(x) has every bit of base(x + by), base(x)
        // | that is the answer, with nothing read from the other image, which
        // is cold there.
        const auto edgeRow =
            static_cast<std::size_t>(y - flat.block.top) * static_cast<std::size_t>(flat.edgeWidth);
        const auto edge = [&](int x) {
            return flat.edge[edgeRow + static_cast<std::size_t>(x - flat.block.left)];
        };
        for (int x = move.edgeLeft; x < move.left; ++x) {
            const Pixel basePixel = edge(x);
            const Pixel from = x + move.by < move.left ? edge(x + move.by) : value;
            row[x] =
                (from & ~basePixel) == 0
                    ? basePixel | row[x + move.by]
                    : basePixel | overData[static_cast<std::size_t>(y) * width + over.column(x, y)];
        }
        std::memmove(row + move.left, row + move.left + move.by, bytes);
    }
}

// Composes `rects` (source coordinates) into the destination; rows where the
// same rectangles meet form a band whose merged spans are worked out once, so
// that no pixel is composed twice.
void compose(Pixel* data, std::size_t stride, const Bitmap& source, const std::vector<CRect>& rects,
             CPoint shift, const CompositeMemo::Flat* flat) {
    const Bitmap& base = source.composite_base();
    const Bitmap& over = source.composite_over();
    const Pixel* baseData = base.read_data();
    const Pixel* overData = over.read_data();
    const auto width = static_cast<std::size_t>(source.width());
    // A copy of the base's rotation, so that the loop below keeps it in registers.
    const Bitmap::Wrap baseColumns = base.wrap();
    const auto span = [&](int y, int l, int r, Pixel* row) {
        if (r - l > kShortSpan) {
            source.read_row(y, l, r, row + l);
            return;
        }
        Pixel value = 0;
        const bool known = flat_value(flat, y, value);
        const int flatLeft = known ? flat->left : 0;
        const int flatRight = known ? flat->right : 0;
        const Pixel* baseRow = baseData + static_cast<std::size_t>(y) * width;
        const bool baseRotates = baseColumns.rotates(y);
        // The other image's pixels come in runs of its store (two where its
        // columns wrap round); over the base's flat part a run is ORed with
        // one value.
        Bitmap::for_each_run(overData, over, y, l, r, [&](int x, const Pixel* overRun, int count) {
            Pixel* out = row + x;
            if (x >= flatLeft && x + count <= flatRight) {
                for (int i = 0; i < count; ++i) {
                    out[i] = value | overRun[i];
                }
                return;
            }
            for (int i = 0; i < count; ++i) {
                const int column = x + i;
                const Pixel basePixel =
                    column >= flatLeft && column < flatRight
                        ? value
                        : baseRow[baseRotates ? baseColumns.stored(column) : column];
                out[i] = basePixel | overRun[i];
            }
        });
    };
    thread_local std::vector<int> edges;
    edges.clear();
    for (const CRect& r : rects) {
        edges.push_back(r.top);
        edges.push_back(r.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    thread_local std::vector<std::pair<int, int>> spans;
    for (std::size_t band = 0; band + 1 < edges.size(); ++band) {
        const int bandTop = edges[band];
        const int bandBottom = edges[band + 1];
        spans.clear();
        for (const CRect& r : rects) {
            if (r.top <= bandTop && bandTop < r.bottom) {
                spans.emplace_back(r.left, r.right);
            }
        }
        std::sort(spans.begin(), spans.end());
        std::size_t merged = 0;
        for (std::size_t i = 1; i < spans.size(); ++i) {
            if (spans[i].first <= spans[merged].second) {
                spans[merged].second = std::max(spans[merged].second, spans[i].second);
            } else {
                spans[++merged] = spans[i];
            }
        }
        spans.resize(spans.empty() ? 0 : merged + 1);
        for (int y = bandTop; y < bandBottom; ++y) {
            Pixel* row = data + static_cast<std::size_t>(y + shift.y) * stride + shift.x;
            for (const auto& [l, r] : spans) {
                span(y, l, r, row);
            }
        }
    }
}

// The destination's `src` (moved by `shift`) held the composite as it was at
// the restart of the other image's log, except inside `stale` (source
// coordinates); the base has not changed since. The block's rows move first,
// then the changed pixels are composed: a tight loop over the rows lets the
// reads of narrow spans, cold in the images, overlap one another. A damage
// record is told the move and what was composed, in the destination's
// coordinates.
void update(Pixel* data, std::size_t stride, const Bitmap& source, const CRect& src, CPoint shift,
            CRect stale, core::DamageRecord* record) {
    const Bitmap& base = source.composite_base();
    const Bitmap::ChangeLog& log = source.composite_over().change_log();
    thread_local std::vector<CRect> todo;
    todo.clear();
    const auto add = [&](const CRect& r) {
        const CRect inside = core::intersected(r, src);
        if (!inside.IsRectEmpty()) {
            todo.push_back(inside);
        }
    };
    add(stale);
    add(log.dirty);
    const CompositeMemo::Flat* flat = nullptr;
    const CRect moving = core::intersected(log.block, src);
    if (log.rotation != 0 && !moving.IsRectEmpty()) {
        // The other image's block rotated left by `rotation`, which is a move
        // right by the rest of its width: the shorter move is made.
        const int blockWidth = log.block.Width();
        const bool leftwards = log.rotation <= blockWidth - log.rotation;
        const int moveColumns = leftwards ? log.rotation : blockWidth - log.rotation;
        CompositeMemo::Flat& flatOfBase = flat_of(base, log.block);
        flat = &flatOfBase;
        const int keptLeft = std::max(flat->left, static_cast<int>(moving.left));
        const int keptRight = std::min(flat->right, static_cast<int>(moving.right));
        if (keptRight - keptLeft > moveColumns) {
            // Where the base is flat, the composite's pixels move with the
            // other image's; the columns that wrapped round, those where the
            // base is not flat and the uneven rows are composed afresh.
            BlockMove move{moving.top, moving.bottom, keptLeft,  keptLeft,
                           keptRight,  moveColumns,   leftwards, flat};
            if (leftwards && flat->edgeWidth > 0 && keptLeft == flat->left &&
                moveColumns < keptRight - keptLeft) {
                move.edgeLeft = static_cast<int>(moving.left);
            }
            move_rows(data, stride, source, shift, move);
            if (record != nullptr) {
                CRect moved(leftwards ? keptLeft + moveColumns : keptLeft, moving.top,
                            leftwards ? keptRight : keptRight - moveColumns, moving.bottom);
                moved.OffsetRect(shift);
                record->add_move(moved, CPoint(leftwards ? -moveColumns : moveColumns, 0));
                CRect edgeColumns(move.edgeLeft, moving.top, keptLeft, moving.bottom);
                edgeColumns.OffsetRect(shift);
                record->add_write(edgeColumns);
            }
            for (const auto& [y, x] :
                 differing_of(base, flatOfBase, keptLeft, keptRight, moveColumns, leftwards)) {
                if (y >= moving.top && y < moving.bottom) {
                    add(x < 0 ? CRect(moving.left, y, moving.right, y + 1)
                              : CRect(x, y, x + 1, y + 1));
                }
            }
            for (int y : flat->uneven) {
                if (move.edgeLeft < keptLeft && y >= moving.top && y < moving.bottom) {
                    // The edge columns of uneven rows are not taken from the move.
                    add(CRect(moving.left, y, keptLeft, y + 1));
                }
            }
            add(CRect(moving.left, moving.top, leftwards ? move.edgeLeft : keptLeft + moveColumns,
                      moving.bottom));
            add(CRect(leftwards ? keptRight - moveColumns : keptRight, moving.top, moving.right,
                      moving.bottom));
            // What others wrote has moved too.
            stale.OffsetRect(leftwards ? -moveColumns : moveColumns, 0);
            add(stale);
        } else {
            add(moving);
        }
    }
    if (!todo.empty()) {
        compose(data, stride, source, todo, shift, flat);
    }
    if (record != nullptr) {
        for (CRect composed : todo) {
            composed.OffsetRect(shift);
            record->add_write(composed);
        }
    }
}

} // namespace

void CompositeMemo::forget() {
    held.clear();
}

void CompositeMemo::note_write(const CRect& area) {
    for (Held& composite : held) {
        composite.stale = core::united(composite.stale, core::intersected(composite.area, area));
    }
}

void copy_composite(Bitmap& dest, const CRect& area, const Bitmap& source, CPoint from) {
    if (area.IsRectEmpty()) {
        return;
    }
    QUENDREL_VERIFY(!dest.pending() && !dest.wrap().active(),
                    "copy_composite: the destination is plain");
    QUENDREL_VERIFY(core::intersected(area, CRect(0, 0, dest.width(), dest.height())) == area,
                    "copy_composite: the area lies inside the destination");
    QUENDREL_VERIFY(
        core::intersected(CRect(from, area.Size()), CRect(0, 0, source.width(), source.height())) ==
            CRect(from, area.Size()),
        "copy_composite: the area moved to `from` lies inside the source");
    const Bitmap& base = source.composite_base();
    const Bitmap& over = source.composite_over();
    // Owned and plain before anything of its store is looked at.
    Pixel* data = dest.write_data(CRect(), Bitmap::DamageNote::ToldByCaller);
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
    core::DamageRecord* record = dest.damage_record();
    if (current) {
        CRect stale = held->stale;
        stale.OffsetRect(-shift.x, -shift.y);
        update(data, stride, source, src, shift, stale, record);
    } else {
        for (int y = src.top; y < src.bottom; ++y) {
            source.read_row(y, src.left, src.right,
                            data + static_cast<std::size_t>(y + shift.y) * stride + area.left);
        }
        if (record != nullptr) {
            record->add_write(area);
        }
    }
    // Other composites held over the same pixels see the write; this one is
    // now current.
    dest.write_data(area, Bitmap::DamageNote::ToldByCaller);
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
