// Each benchmark times the drawing operation and a plain loop doing the same
// memory work (its bound) alternately in the same run, and reports their ratio.

#include "platform/gfx/bitmap.h"
#include "platform/gfx/gdi.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
using quendrel::gfx::Bitmap;
using quendrel::gfx::Pixel;

// A memory surface with a bitmap of its own; the pixels are reachable so the
// bound loops work on exactly the same memory.
struct Surface {
    Surface(int w, int h) : width(w), height(h) {
        dc = CreateCompatibleDC(nullptr);
        pixels = std::make_shared<Bitmap>(w, h);
        bitmap = quendrel::gfx::create_bitmap(pixels);
        old = SelectObject(dc, bitmap);
        for (std::size_t i = 0; i < pixels->pixels().size(); ++i) {
            pixels->pixels()[i] = static_cast<Pixel>(i * 2654435761u) & 0xFFFFFF;
        }
    }
    ~Surface() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    int width, height;
    HDC dc;
    HBITMAP bitmap;
    HBITMAP old;
    std::shared_ptr<Bitmap> pixels;
};

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

template <class Work> double timed(Work& work) {
    const auto t0 = Clock::now();
    work();
    benchmark::ClobberMemory();
    return seconds(Clock::now() - t0);
}

// The two alternate which runs first, so neither always meets the caches the
// other left behind.
template <class Op, class Bound>
void run_against_bound(benchmark::State& state, Op op, Bound bound, const char* counter) {
    double opTotal = 0;
    double boundTotal = 0;
    bool opFirst = true;
    for (auto _ : state) {
        double opTime = 0;
        if (opFirst) {
            opTime = timed(op);
            boundTotal += timed(bound);
        } else {
            boundTotal += timed(bound);
            opTime = timed(op);
        }
        opFirst = !opFirst;
        opTotal += opTime;
        state.SetIterationTime(opTime);
    }
    state.counters[counter] = boundTotal > 0 ? opTotal / boundTotal : 0;
}

void BM_ScrollLeft(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    Surface s(w, h);
    const int step = 4;
    run_against_bound(
        state, [&] { BitBlt(s.dc, 0, 0, w - step, h, s.dc, step, 0, SRCCOPY); },
        [&] {
            for (int y = 0; y < h; ++y) {
                Pixel* row = s.pixels->row(y);
                std::memmove(row, row + step, static_cast<std::size_t>(w - step) * sizeof(Pixel));
            }
        },
        "bound_ratio");
}

void BM_OrCombine(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    Surface dst(w, h);
    Surface src(w, h);
    run_against_bound(
        state, [&] { BitBlt(dst.dc, 0, 0, w, h, src.dc, 0, 0, SRCPAINT); },
        [&] {
            Pixel* d = dst.pixels->pixels().data();
            const Pixel* sp = src.pixels->pixels().data();
            const std::size_t n = dst.pixels->pixels().size();
            for (std::size_t i = 0; i < n; ++i) {
                d[i] |= sp[i];
            }
        },
        "bound_ratio");
}

void BM_Fill(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    Surface s(w, h);
    HBRUSH brush = CreateSolidBrush(RGB(0xC0, 0xC0, 0xFF));
    const RECT all{0, 0, w, h};
    run_against_bound(
        state, [&] { FillRect(s.dc, &all, brush); },
        [&] {
            for (int y = 0; y < h; ++y) {
                std::fill(s.pixels->row(y), s.pixels->row(y) + w, Pixel{0xFFC0C0});
            }
        },
        "bound_ratio");
    DeleteObject(brush);
}

// A line a billion pixels long, clipped to the same hundred pixels a short
// line draws: it must cost about what the visible pixels cost.
void BM_ClippedLongLine(benchmark::State& state) {
    Surface s(100, 100);
    run_against_bound(
        state,
        [&] {
            MoveToEx(s.dc, -500'000'000, -500'000'000, nullptr);
            LineTo(s.dc, 500'000'000, 500'000'000);
        },
        [&] {
            MoveToEx(s.dc, 0, 0, nullptr);
            LineTo(s.dc, 100, 100);
        },
        "ratio");
}

// The same for a line that runs up and to the left at a slope of one half, so
// every other pixel is an exact half rounded away from the start.
void BM_ClippedLongTiedLine(benchmark::State& state) {
    Surface s(100, 100);
    run_against_bound(
        state,
        [&] {
            MoveToEx(s.dc, 1'000'000'000, 500'000'050, nullptr);
            LineTo(s.dc, -1'000'000'000, -499'999'950);
        },
        [&] {
            MoveToEx(s.dc, 100, 100, nullptr);
            LineTo(s.dc, 0, 50);
        },
        "ratio");
}

} // namespace

BENCHMARK(BM_ScrollLeft)->Args({339, 100})->Args({1920, 1080})->UseManualTime();
BENCHMARK(BM_OrCombine)->Args({339, 100})->Args({1920, 1080})->UseManualTime();
BENCHMARK(BM_Fill)->Args({339, 100})->Args({1920, 1080})->UseManualTime();
BENCHMARK(BM_ClippedLongLine)->UseManualTime();
BENCHMARK(BM_ClippedLongTiedLine)->UseManualTime();

BENCHMARK_MAIN();
