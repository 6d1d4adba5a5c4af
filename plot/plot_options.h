#pragma once
// The command line of quendrel-plot: what it reads and how it shows it. Parsed
// GNU style (long options with `=VALUE` or a separate word, unique prefixes,
// `--` ends the options); an error is one line naming the option and what it
// wants, which the program prints with a pointer to --help and exit status 2.

#include "platform/core/win_types.h"

#include <optional>
#include <string>
#include <vector>

struct PlotOptions {
    std::string source = "-";         // a file, FIFO or device; "-" is standard input
    std::optional<double> lowerLimit; // both set, or the scale follows the data
    std::optional<double> upperLimit;
    int decimals = 1;
    std::string title;                // the horizontal title, under the plot
    std::string verticalTitle;        // beside the labels
    std::vector<std::string> columns; // traces to show, in order, by name or column number
    std::vector<std::string> rateOf;  // traces shown as their change per second
    bool stacked = false;
    std::optional<double> interval; // seconds between lines: a time axis
    std::optional<int> history;     // steps kept for looking back
    int width = 640;                // the window's client area, or the picture
    int height = 360;
    std::optional<int> stepRate; // steps a second; 0 is one step per line
    COLORREF backColor = RGB(0, 0, 64);
    COLORREF scaleColor = RGB(192, 192, 255);
    std::vector<COLORREF> traceColors; // in the order traces are shown; a palette after them
    std::string pngPath;               // render to this file instead of showing a window
    bool exitAtEnd = false;
    // --listen: udp:[HOST:]PORT or tcp:[HOST:]PORT, read instead of `source`.
    std::string listen;
};

// What the command line asks for.
struct PlotCommand {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    PlotOptions options;
    std::string error; // for Action::Error: one line, without the program's name
};

PlotCommand ParsePlotCommand(int argc, char** argv);

// The text --help and --version print.
std::string PlotHelpText();
std::string PlotVersionText();

// Reads a colour as #RRGGBB, RRGGBB or one of a few names; nullopt when it is none.
std::optional<COLORREF> ParsePlotColor(const std::string& text);
