// quendrel-plot's line parser beside the least work reading the same numbers
// takes: a bare loop of std::from_chars over the same buffer, skipping the
// white space between numbers. Both run alternating in the same benchmark, and
//   bound_ratio  parser time / bare loop time (the parser must read at least
//                half as fast: at most 2)
//   MB_per_s     the parser's speed over the buffer
// BM_ParseLines takes the lines as the program does, through the splitter.
// BM_ParseJsonLines does the same with JSON lines, beside simdjson (the
// parser the program uses) parsing each of the same lines and nothing more:
//   json_ratio   our time / simdjson's alone (at least half as fast: at most 2)
// BM_ReaderRoad takes two-column lines (as the network figure's sender makes
// them) the whole road the reader's thread takes them in the program:
// splitter, parser, rows and the session's batches, to an outlet that takes
// every row. Beside it the bare loop the network figure is measured against
// (CBareNumbers) reads the same chunks:
//   road_ratio   the road's time / the bare loop's
//   ns_per_line  the road's time per line

#include "bench/chart/alternating.h"
#include "bench/plot/bare_numbers.h"
#include "plot/line_parser.h"
#include "plot/line_splitter.h"
#include "plot/plot_session.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

// `lines` lines of three columns, as a sensor or a `paste` of counters gives.
std::string ThreeColumns(int lines) {
    std::mt19937 random(42);
    std::uniform_real_distribution<double> value(-1000.0, 1000.0);
    std::string text;
    char line[96];
    for (int i = 0; i < lines; ++i) {
        const int n = std::snprintf(line, sizeof line, "%.3f %.2f %d\n", value(random),
                                    value(random), static_cast<int>(value(random) * 100));
        text.append(line, static_cast<std::size_t>(n));
    }
    return text;
}

double BareFromChars(const std::string& text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    double sum = 0.0;
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\n')) {
            ++p;
        }
        double value = 0.0;
        const auto result = std::from_chars(p, end, value);
        sum += value;
        p = result.ptr == p ? p + 1 : result.ptr;
    }
    return sum;
}

void BM_ParseLines(benchmark::State& state) {
    const std::string text = ThreeColumns(static_cast<int>(state.range(0)));
    CLineParser parser;
    CLineSplitter splitter;
    double sink = 0.0;
    chart_bench::Alternating<2> runs({
        [&] {
            splitter.Feed(text, [&](std::string_view line, bool cut) {
                for (const PlotReading& r : parser.Parse(line, cut)) {
                    sink += r.value;
                }
            });
            benchmark::DoNotOptimize(sink);
        },
        [&] { benchmark::DoNotOptimize(BareFromChars(text)); },
    });
    runs.run(state);
    state.counters["bound_ratio"] = runs.ratio_to(1);
    state.counters["MB_per_s"] = static_cast<double>(text.size()) *
                                 static_cast<double>(state.iterations()) / runs.total(0) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(text.size()) * state.iterations());
}
BENCHMARK(BM_ParseLines)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// `lines` lines of two columns, as the network figure's sender makes them.
std::string TwoColumns(int lines) {
    std::string text;
    char line[64];
    for (int i = 0; i < lines; ++i) {
        const double t = static_cast<double>(i) / 1000.0;
        text.append(line, static_cast<std::size_t>(std::snprintf(line, sizeof line, "%.4f %.4f\n",
                                                                 std::sin(t), 2.0 * std::cos(t))));
    }
    return text;
}

// The window, as far as the session sees it: every row is taken at once.
class CTakeEveryRow : public CPlotSession::CEvents, public CPlotSession::COutlet {
public:
    void OnTracesChanged() override {}
    void OnInputEnded() override {}
    std::size_t Push(const double* cells, std::size_t rowCount, std::size_t columnStride,
                     int count) override {
        for (int i = 0; i < count; ++i) {
            m_sum += cells[static_cast<std::size_t>(i) * columnStride + rowCount - 1];
        }
        return rowCount;
    }
    double m_sum = 0.0;
};

void BM_ReaderRoad(benchmark::State& state) {
    const std::string text = TwoColumns(static_cast<int>(state.range(0)));
    constexpr std::size_t kChunk = 256 * 1024; // what the network input reads at once
    CTakeEveryRow window;
    PlotOptions options;
    options.columns = {"1", "2"}; // the traces exist from the start
    CPlotSession session(options, 32, window);
    session.TakeTraceChanges();
    session.TracesReady(2, {&window});
    CLineSplitter splitter;
    chart_bench::Alternating<2> runs({
        [&] {
            for (std::size_t at = 0; at < text.size(); at += kChunk) {
                const std::string_view chunk =
                    std::string_view(text).substr(at, std::min(kChunk, text.size() - at));
                splitter.Feed(
                    chunk,
                    [&](std::string_view lines) {
                        return session.OnLines(lines, CLineSplitter::kDefaultMaxLine, {});
                    },
                    [&](std::string_view line, bool cut) { session.OnLine(line, cut, {}); });
                session.OnReadDone();
            }
            benchmark::DoNotOptimize(window.m_sum);
        },
        [&] {
            CBareNumbers numbers;
            for (std::size_t at = 0; at < text.size(); at += kChunk) {
                const char* const begin = text.data() + at;
                numbers.Feed(begin, begin + std::min(kChunk, text.size() - at));
            }
            numbers.Finish();
            benchmark::DoNotOptimize(numbers.GetSum());
        },
    });
    runs.run(state);
    state.counters["road_ratio"] = runs.ratio_to(1);
    state.counters["ns_per_line"] = runs.total(0) * 1e9 / static_cast<double>(state.iterations()) /
                                    static_cast<double>(state.range(0));
}
BENCHMARK(BM_ReaderRoad)->Arg(200000)->UseManualTime()->Unit(benchmark::kMillisecond);

// `lines` JSON lines as a program that logs its figures prints them: a time,
// a nested object, an array and a string.
std::string JsonLines(int lines) {
    std::mt19937 random(42);
    std::uniform_real_distribution<double> value(0.0, 100.0);
    std::string text;
    char line[256];
    for (int i = 0; i < lines; ++i) {
        const int n = std::snprintf(
            line, sizeof line,
            R"({"t":%d,"host":"web1","cpu":{"user":%.2f,"sys":%.2f},"load":[%.2f,%.2f,%.2f]})"
            "\n",
            1700000000 + i, value(random), value(random), value(random), value(random),
            value(random));
        text.append(line, static_cast<std::size_t>(n));
    }
    return text;
}

void BM_ParseJsonLines(benchmark::State& state) {
    const std::string text = JsonLines(static_cast<int>(state.range(0)));
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.emplace_back(text.data() + at, end - at);
        at = end + 1;
    }
    CLineParser parser;
    CLineSplitter splitter;
    simdjson::dom::parser alone;
    double sink = 0.0;
    std::size_t elements = 0;
    chart_bench::Alternating<2> runs({
        [&] {
            splitter.Feed(text, [&](std::string_view line, bool cut) {
                for (const PlotReading& r : parser.Parse(line, cut)) {
                    sink += r.value;
                }
            });
            benchmark::DoNotOptimize(sink);
        },
        [&] {
            for (std::string_view line : lines) {
                simdjson::dom::element root;
                if (alone.parse(line.data(), line.size(), true).get(root) == simdjson::SUCCESS) {
                    ++elements;
                }
            }
            benchmark::DoNotOptimize(elements);
        },
    });
    runs.run(state);
    state.counters["json_ratio"] = runs.ratio_to(1);
    state.counters["MB_per_s"] = static_cast<double>(text.size()) *
                                 static_cast<double>(state.iterations()) / runs.total(0) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(text.size()) * state.iterations());
}
BENCHMARK(BM_ParseJsonLines)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
