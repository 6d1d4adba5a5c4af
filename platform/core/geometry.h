#pragma once
// Rectangles, points and sizes in pixels, y growing downwards. A rectangle
// covers left <= x < right and top <= y < bottom.

#include "platform/core/win_types.h"

#include <cstdint>

namespace quendrel::core {

// A sum or difference of ints worked in 64 bits, brought back to the nearest
// int: geometry near the int limits is held at the limit instead of wrapping.
constexpr int saturate(std::int64_t v) {
    constexpr std::int64_t lo = INT32_MIN;
    constexpr std::int64_t hi = INT32_MAX;
    return static_cast<int>(v < lo ? lo : (v > hi ? hi : v));
}

} // namespace quendrel::core

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;

class CPoint : public POINT {
public:
    constexpr CPoint() = default;
    constexpr CPoint(int x, int y) : POINT{x, y} {}
    constexpr CPoint(POINT p) : POINT(p) {}
    constexpr bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    constexpr CPoint operator+(POINT o) const {
        return {quendrel::core::saturate(std::int64_t{x} + o.x),
                quendrel::core::saturate(std::int64_t{y} + o.y)};
    }
    constexpr CPoint operator-(POINT o) const {
        return {quendrel::core::saturate(std::int64_t{x} - o.x),
                quendrel::core::saturate(std::int64_t{y} - o.y)};
    }
    void Offset(int dx, int dy) {
        x = quendrel::core::saturate(std::int64_t{x} + dx);
        y = quendrel::core::saturate(std::int64_t{y} + dy);
    }
};

class CSize : public SIZE {
public:
    constexpr CSize() = default;
    constexpr CSize(int cx, int cy) : SIZE{cx, cy} {}
    constexpr CSize(SIZE s) : SIZE(s) {}
    constexpr bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
};

class CRect : public RECT {
public:
    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& r) : RECT(r) {}
    constexpr CRect(POINT topLeft, SIZE size)
        : RECT{topLeft.x, topLeft.y, saturate(std::int64_t{topLeft.x} + size.cx),
               saturate(std::int64_t{topLeft.y} + size.cy)} {}

    // Extreme rectangles would overflow 32 bits in their sizes and moves; the
    // arithmetic is done in 64 bits and saturated so no operation ever wraps.
    constexpr int Width() const { return saturate(std::int64_t{right} - left); }
    constexpr int Height() const { return saturate(std::int64_t{bottom} - top); }
    constexpr CSize Size() const { return {Width(), Height()}; }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr CPoint BottomRight() const { return {right, bottom}; }
    constexpr CPoint CenterPoint() const {
        return {saturate((std::int64_t{left} + right) / 2),
                saturate((std::int64_t{top} + bottom) / 2)};
    }
    constexpr bool IsRectEmpty() const { return left >= right || top >= bottom; }
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    constexpr bool PtInRect(POINT p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr void SetRect(int l, int t, int r, int b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    constexpr void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    constexpr void OffsetRect(int dx, int dy) {
        left = saturate(std::int64_t{left} + dx);
        right = saturate(std::int64_t{right} + dx);
        top = saturate(std::int64_t{top} + dy);
        bottom = saturate(std::int64_t{bottom} + dy);
    }
    constexpr void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    constexpr void InflateRect(int dx, int dy) { Grow(dx, dy); }
    // Negating dx in 64 bits keeps INT_MIN itself safe.
    constexpr void DeflateRect(int dx, int dy) { Grow(-std::int64_t{dx}, -std::int64_t{dy}); }
    // Intersection; an empty result is normalised to all zeros.
    constexpr bool IntersectRect(const RECT& a, const RECT& b) {
        left = a.left > b.left ? a.left : b.left;
        top = a.top > b.top ? a.top : b.top;
        right = a.right < b.right ? a.right : b.right;
        bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
        if (IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        return true;
    }
    constexpr bool operator==(const CRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }

    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

private:
    static constexpr int saturate(std::int64_t v) { return quendrel::core::saturate(v); }
    constexpr void Grow(std::int64_t dx, std::int64_t dy) {
        left = saturate(left - dx);
        right = saturate(right + dx);
        top = saturate(top - dy);
        bottom = saturate(bottom + dy);
    }
};

namespace quendrel::core {

// The smallest rectangle holding both; an empty one adds nothing.
constexpr CRect united(const CRect& a, const CRect& b) {
    if (a.IsRectEmpty()) {
        return b;
    }
    if (b.IsRectEmpty()) {
        return a;
    }
    return CRect(a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                 a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom);
}

// What both cover; all zeros when they do not meet.
constexpr CRect intersected(const CRect& a, const CRect& b) {
    CRect r;
    r.IntersectRect(a, b);
    return r;
}

} // namespace quendrel::core
