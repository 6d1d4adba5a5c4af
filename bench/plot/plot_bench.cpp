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

#include "bench/chart/alternating.h"
#include "plot/line_parser.h"
#include "plot/line_splitter.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <charconv>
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
