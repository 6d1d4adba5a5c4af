#pragma once
// The command line of quendrel-plot: what it reads and how it shows it. Parsed
// GNU style (long options with `=VALUE` or a separate word, unique prefixes,
// `--` ends the options); an error is one line naming the option and what it
// wants, which the program prints with a pointer to --help and exit status 2.

#include "platform/core/win_types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The program's defaults and limits, each said once: the options start from
// them, the checks hold to them, and --help and the errors quote them.
namespace plot_defaults {
inline constexpr int kDecimals = 1;
inline constexpr int kMaxDecimals = 9;
// Steps kept for looking back, and the most a user may ask for: each step of
// each trace costs up to 24 bytes once it has come (a value, and the least
// and greatest of the lines it stands for), and nothing is held before.
inline constexpr int kHistory = 100000;
inline constexpr int kMaxHistory = 10000000;
// The chart area: what a saved picture holds, the window's client area less
// the charts' edges.
inline constexpr int kWidth = 640;
inline constexpr int kHeight = 360;
inline constexpr int kMinWidth = 64;
inline constexpr int kMinHeight = 48;
inline constexpr int kMaxSide = 8000;
// A window's image, frame and chart edges included, holds at most 2^24
// pixels; this leaves room for them at any shape within kMaxSide, with up to
// 32 stacked charts (a test holds it).
inline constexpr std::int64_t kMaxAreaPixels = 15000000;
inline constexpr int kStepRate = 60;
inline constexpr int kMaxStepRate = 1000;
inline constexpr COLORREF kBackColor = RGB(0, 0, 64); // navy
inline constexpr const char* kBackColorName = "navy";
inline constexpr COLORREF kScaleColor = RGB(192, 192, 255);
} // namespace plot_defaults

struct PlotOptions {
    std::string source = "-";         // a file, FIFO or device; "-" is standard input
    std::optional<double> lowerLimit; // both set, or the scale follows the data
    std::optional<double> upperLimit;
    int decimals = plot_defaults::kDecimals;
    bool decimalsGiven = false;       // --decimals: fixed decimals instead of the automatic labels
    std::string title;                // the horizontal title, under the plot
    std::string verticalTitle;        // beside the labels
    std::vector<std::string> columns; // traces to show, in order, by name or column number
    std::vector<std::string> rateOf;  // traces shown as their change per second
    bool stacked = false;
    std::optional<double> interval;        // seconds between lines: a time axis
    int history = plot_defaults::kHistory; // steps kept for looking back
    int width = plot_defaults::kWidth;     // the chart area: the picture, less no edge
    int height = plot_defaults::kHeight;
    std::optional<int> stepRate; // steps a second; 0 is one step per line
    COLORREF backColor = plot_defaults::kBackColor;
    COLORREF scaleColor = plot_defaults::kScaleColor;
    std::vector<COLORREF> traceColors; // in the order traces are shown; a palette after them
    std::string pngPath;               // render to this file instead of showing a window
    bool exitAtEnd = false;
    // --listen: udp:[HOST:]PORT or tcp:[HOST:]PORT, read instead of `source`.
    std::string listen;
    // Not an option: the input came all at once (a regular file), so its
    // lines have no times of their own and no wall clock to show.
    bool allAtOnce = false;
};

// What the command line asks for.
struct PlotCommand {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    PlotOptions options;
    std::string error; // for Action::Error: one line, without the program's name
};

PlotCommand ParsePlotCommand(int argc, char** argv);

// The options a window uses for its source: a regular file has no timing of
// its own to keep (every line of it is there at once), so it is drawn a step
// a line, as --png draws it, unless --step-rate says otherwise.
PlotOptions WindowOptionsForSource(PlotOptions options, bool sourceIsFile);

// The text --help and --version print.
std::string PlotHelpText();
std::string PlotVersionText();

// Reads a colour as #RRGGBB, RRGGBB or one of a few names; nullopt when it is none.
std::optional<COLORREF> ParsePlotColor(const std::string& text);
