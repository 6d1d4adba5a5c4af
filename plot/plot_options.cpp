/*
 * Turns the argument vector into a PlotCommand for main to act on, and builds the help and version
 * texts. Parsing goes in three stages: getopt_long walks the options, Apply checks each value and
 * stores it in PlotOptions, and the rules between options are tested last, once the operand is
 * known. The first error ends the parse and travels back as one line of text; nothing is printed
 * here. Bounds come from plot_defaults, so the checks, the error texts and the help quote the same
 * numbers. getopt's state is global, so two parses must not run at the same time.
 */
#include "plot/plot_options.h"

#include "plot/network_input.h"

#include <getopt.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#ifndef QUENDREL_VERSION
// Must be a quoted string when the build defines it, since PlotVersionText joins it to its
// neighbours as adjacent literals.
#define QUENDREL_VERSION "unknown"
#endif

namespace {

// What getopt_long returns for an option. Help and version use their letters, so -h and --help
// come back as the same id. The rest have no short form and start at 256, above any character, so
// they cannot be mistaken for a letter or for getopt's '?' and ':'.
enum OptionId {
    kHelp = 'h',
    kVersion = 'V',
    kLimits = 256,
    kDecimals,
    kTitle,
    kVerticalTitle,
    kColumns,
    kStacked,
    kRateOf,
    kInterval,
    kHistory,
    kSize,
    kStepRate,
    kBackground,
    kScaleColor,
    kColors,
    kPng,
    kExitAtEnd,
    kListen,
};

// The null third field makes getopt_long return the id itself instead of storing it through a
// pointer. The all-zero entry ends the table and must stay last. A new option needs an id, a row
// here, a case in Apply and a line in PlotHelpText.
const option kLongOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"limits", required_argument, nullptr, kLimits},
    {"decimals", required_argument, nullptr, kDecimals},
    {"title", required_argument, nullptr, kTitle},
    {"vertical-title", required_argument, nullptr, kVerticalTitle},
    {"columns", required_argument, nullptr, kColumns},
    {"stacked", no_argument, nullptr, kStacked},
    {"rate-of", required_argument, nullptr, kRateOf},
    {"interval", required_argument, nullptr, kInterval},
    {"history", required_argument, nullptr, kHistory},
    {"size", required_argument, nullptr, kSize},
    {"step-rate", required_argument, nullptr, kStepRate},
    {"background", required_argument, nullptr, kBackground},
    {"scale-color", required_argument, nullptr, kScaleColor},
    {"colors", required_argument, nullptr, kColors},
    {"png", required_argument, nullptr, kPng},
    {"exit-at-end", no_argument, nullptr, kExitAtEnd},
    {"listen", required_argument, nullptr, kListen},
    {nullptr, 0, nullptr, 0},
};

// The whole text as a number, or nothing.
template <typename Number> std::optional<Number> WholeNumber(std::string_view text) {
    Number value{};
    const char* const end = text.data() + text.size();
    // from_chars ignores the locale and skips no leading space or '+', so " 5" and "+5" are
    // refused.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Stopping early means trailing text: "12px" stops at 'p' and is refused rather than read as
    // 12. A value too large for Number comes back as an error too.
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    // from_chars reads "inf" and "nan" as floating-point values. Refusing them here means the
    // limits and the interval are finite once stored.
    if constexpr (std::is_floating_point_v<Number>) {
        if (!std::isfinite(value)) {
            return std::nullopt;
        }
    }
    return value;
}

// Splits at commas and drops empty items, so "a,,b," gives a and b, while "," gives an empty list,
// which the callers report as an error. Spaces are kept as part of an item.
std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> items;
    while (!text.empty()) {
        // Without a comma this is npos, and substr then takes the whole rest as the last item.
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        if (!item.empty()) {
            items.emplace_back(item);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    return items;
}

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.push_back('\'');
    quoted.append(text);
    quoted.push_back('\'');
    return quoted;
}

// 10000000 -> "10,000,000".
std::string FormatThousands(std::int64_t count) {
    std::string digits = std::to_string(count);
    // Works from the right, so an inserted comma does not shift the places still to come: 10000000
    // has 8 digits, gets a comma at 5, then at 2. The size is cast to int because a short number
    // must give 0 or less and end the loop, where an unsigned difference would wrap.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    }
    return digits;
}

// Writes a size in the form --size reads, so a bound quoted in an error can be typed back.
std::string SizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// Applies one option to `options`; returns the error, or an empty string.
std::string Apply(int id, const char* argument, PlotOptions& options) {
    // Options without a value arrive with a null argument, from which a string_view must not be
    // built.
    const std::string_view arg = argument ? argument : "";
    switch (id) {
    case kLimits: {
        // For "-5:10" the colon is at 2, giving -5 and 10. A second colon stays in the upper part,
        // which then fails as a number.
        const std::size_t colon = arg.find(':', 1); // the lower limit may start with '-'
        const auto lower = WholeNumber<double>(arg.substr(0, colon));
        // The test for npos is needed: npos + 1 wraps to 0, and the whole text would be read as
        // the upper limit.
        const auto upper = colon == std::string_view::npos
                               ? std::nullopt
                               : WholeNumber<double>(arg.substr(colon + 1));
        // Equal limits are refused as well, as they would leave a scale of no height. Both limits
        // are stored together or not at all.
        if (!lower || !upper || !(*lower < *upper)) {
            return "--limits wants LO:HI with LO below HI, not " + Quoted(arg);
        }
        options.lowerLimit = lower;
        options.upperLimit = upper;
        return {};
    }
    case kDecimals: {
        const auto decimals = WholeNumber<int>(arg);
        if (!decimals || *decimals < 0 || *decimals > plot_defaults::kMaxDecimals) {
            return "--decimals wants a whole number from 0 to " +
                   std::to_string(plot_defaults::kMaxDecimals) + ", not " + Quoted(arg);
        }
        // The flag tells a typed --decimals 1 from the default of 1, which leaves the labels
        // automatic.
        options.decimals = *decimals;
        options.decimalsGiven = true;
        return {};
    }
    case kTitle:
        options.title = arg;
        return {};
    case kVerticalTitle:
        options.verticalTitle = arg;
        return {};
    case kColumns:
        // Assigning replaces the list of an earlier --columns, so the last one given counts.
        options.columns = SplitList(arg);
        if (options.columns.empty()) {
            return "--columns wants a list of names or column numbers, not " + Quoted(arg);
        }
        return {};
    case kStacked:
        options.stacked = true;
        return {};
    case kRateOf:
        options.rateOf = SplitList(arg);
        if (options.rateOf.empty()) {
            return "--rate-of wants a list of names or column numbers, not " + Quoted(arg);
        }
        return {};
    case kInterval: {
        const auto seconds = WholeNumber<double>(arg);
        if (!seconds || !(*seconds > 0.0)) {
            return "--interval wants a number of seconds above 0, not " + Quoted(arg);
        }
        options.interval = seconds;
        return {};
    }
    case kHistory: {
        const auto steps = WholeNumber<long long>(arg);
        // The upper bound fits an int, so the cast below loses nothing.
        if (!steps || *steps < 1 || *steps > plot_defaults::kMaxHistory) {
            return "--history wants a number of steps from 1 to " +
                   FormatThousands(plot_defaults::kMaxHistory) + ", not " + Quoted(arg);
        }
        options.history = static_cast<int>(*steps);
        return {};
    }
    case kSize: {
        const std::size_t x = arg.find('x');
        // Without an 'x' the whole text is tried as the width and the height stays empty, which is
        // an error.
        const auto width = WholeNumber<int>(arg.substr(0, x));
        const auto height =
            x == std::string_view::npos ? std::nullopt : WholeNumber<int>(arg.substr(x + 1));
        if (!width || !height || *width < plot_defaults::kMinWidth ||
            *height < plot_defaults::kMinHeight || *width > plot_defaults::kMaxSide ||
            *height > plot_defaults::kMaxSide) {
            return "--size wants WIDTHxHEIGHT from " +
                   SizeText(plot_defaults::kMinWidth, plot_defaults::kMinHeight) + " to " +
                   SizeText(plot_defaults::kMaxSide, plot_defaults::kMaxSide) + ", not " +
                   Quoted(arg);
        }
        // Sides that pass one by one can still make too large an area: 8000x8000 is 64,000,000
        // pixels, while 5000x3000 is exactly 15,000,000 and passes.
        if (std::int64_t{*width} * *height > plot_defaults::kMaxAreaPixels) {
            return "--size " + std::string(arg) + " is " +
                   FormatThousands(std::int64_t{*width} * *height) + " pixels, more than the " +
                   FormatThousands(plot_defaults::kMaxAreaPixels) +
                   " a chart area may have (a window's image, frame included, holds " +
                   FormatThousands(std::int64_t{1} << 24) + ")";
        }
        options.width = *width;
        options.height = *height;
        return {};
    }
    case kStepRate: {
        // Zero stands for a step per line. A typed 0 is refused below, and an option never given
        // stays nullopt, so the three cases remain distinct.
        if (arg == "line") {
            options.stepRate = 0;
            return {};
        }
        const auto rate = WholeNumber<int>(arg);
        if (!rate || *rate < 1 || *rate > plot_defaults::kMaxStepRate) {
            return "--step-rate wants steps a second from 1 to " +
                   std::to_string(plot_defaults::kMaxStepRate) + ", or 'line', not " + Quoted(arg);
        }
        options.stepRate = rate;
        return {};
    }
    case kBackground:
    case kScaleColor: {
        // Both colour options share this code; id picks the name in the message and the field to
        // set.
        const auto color = ParsePlotColor(std::string(arg));
        if (!color) {
            return std::string(id == kBackground ? "--background" : "--scale-color") +
                   " wants a colour such as #RRGGBB or 'white', not " + Quoted(arg);
        }
        (id == kBackground ? options.backColor : options.scaleColor) = *color;
        return {};
    }
    case kColors: {
        // A later --colors replaces the earlier list instead of adding to it. A bad item leaves
        // the list half filled, which does no harm because the parse then ends in an error.
        options.traceColors.clear();
        for (const std::string& item : SplitList(arg)) {
            const auto color = ParsePlotColor(item);
            if (!color) {
                return "--colors wants a list of colours such as #RRGGBB or 'white', not " +
                       Quoted(item);
            }
            options.traceColors.push_back(*color);
        }
        if (options.traceColors.empty()) {
            return "--colors wants a list of colours, not " + Quoted(arg);
        }
        return {};
    }
    case kPng:
        if (arg.empty()) {
            return "--png wants the name of the file to write";
        }
        // Only the name is kept; whether the file can be written shows when the chart is saved.
        options.pngPath = arg;
        return {};
    case kExitAtEnd:
        options.exitAtEnd = true;
        return {};
    case kListen: {
        std::string error;
        // Parsed here only to report a bad address as a command line error, with status 2. The
        // text is what is kept, and main parses it again before opening the network.
        if (!ParseListenAddress(arg, error)) {
            return error;
        }
        options.listen = arg;
        return {};
    }
    // The table's ids all have a case above, except help and version, which ParsePlotCommand
    // handles before calling Apply.
    default:
        return "unknown option";
    }
}

} // namespace

std::optional<COLORREF> ParsePlotColor(const std::string& text) {
    // navy has the value of plot_defaults::kBackColor, and the help names that default through
    // kBackColorName, so the three must change together.
    static constexpr std::pair<std::string_view, COLORREF> kNames[] = {
        {"black", RGB(0, 0, 0)},      {"white", RGB(255, 255, 255)},  {"red", RGB(255, 64, 64)},
        {"green", RGB(0, 224, 96)},   {"blue", RGB(64, 128, 255)},    {"yellow", RGB(255, 255, 0)},
        {"cyan", RGB(0, 224, 255)},   {"magenta", RGB(255, 96, 255)}, {"orange", RGB(255, 160, 0)},
        {"gray", RGB(160, 160, 160)}, {"grey", RGB(160, 160, 160)},   {"navy", RGB(0, 0, 64)},
    };
    for (const auto& [name, color] : kNames) {
        // The match is exact, so "White" is not found here and then fails as hex.
        if (text == name) {
            return color;
        }
    }
    std::string_view hex = text;
    if (!hex.empty() && hex.front() == '#') {
        hex.remove_prefix(1);
    }
    unsigned value = 0;
    const char* const end = hex.data() + hex.size();
    const auto [stop, error] = std::from_chars(hex.data(), end, value, 16);
    // The length is checked apart from the digits, since from_chars would gladly read a short
    // "fff". The digits must also reach the end, which refuses "0x12ab", where reading stops at
    // the 'x'.
    if (hex.size() != 6 || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    // The casts keep the low eight bits: 0x102030 gives 0x10, then 0x20 out of 0x1020, then 0x30.
    return RGB(static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 8),
               static_cast<BYTE>(value));
}

// Help and version return as soon as they are met, so "--help --bogus" shows the help, while
// "--bogus --help" is an error. The action stays Run unless something below changes it.
PlotCommand ParsePlotCommand(int argc, char** argv) {
    PlotCommand command;
    // getopt keeps its place in globals; 0 starts it afresh for each parse.
    optind = 0;
    // Silences getopt's own messages, leaving command.error as the one line the user sees.
    opterr = 0;
    for (;;) {
        const int id = getopt_long(argc, argv, "hV", kLongOptions, nullptr);
        if (id == -1) {
            break;
        }
        if (id == kHelp || id == kVersion) {
            command.action = id == kHelp ? PlotCommand::Action::Help : PlotCommand::Action::Version;
            return command;
        }
        if (id == '?' || id == ':') {
            // getopt has stepped past the word at fault (having moved the
            // operands before it out of the way).
            std::string word = optind >= 1 && optind <= argc ? argv[optind - 1] : "";
            // Cuts a value off the word, so "--bogus=3" is reported as '--bogus'.
            word = word.substr(0, word.find('='));
            command.action = PlotCommand::Action::Error;
            // An unknown letter arrives in optopt, as 'z' does for -z. A long option lacking its
            // value leaves its id there, 256 for --limits, and the table then supplies the name
            // for a better message. For an unknown or ambiguous long name optopt is 0, and the
            // word itself is quoted.
            if (optopt) {
                command.error =
                    "unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'";
                for (const option& o : kLongOptions) {
                    if (o.name && o.val == optopt) {
                        command.error = "option '--" + std::string(o.name) + "' wants a value";
                    }
                }
            } else {
                command.error = "unknown or ambiguous option " + Quoted(word);
            }
            return command;
        }
        std::string error = Apply(id, optarg, command.options);
        if (!error.empty()) {
            command.action = PlotCommand::Action::Error;
            command.error = std::move(error);
            return command;
        }
    }
    // getopt has moved the operands behind the options, so optind now points at the first of them,
    // wherever it stood on the line.
    if (optind < argc) {
        command.options.source = argv[optind++];
    }
    if (optind < argc) {
        command.action = PlotCommand::Action::Error;
        command.error = "one input at most, but " + Quoted(argv[optind]) + " follows " +
                        Quoted(command.options.source);
        return command;
    }
    // The network is an input of its own, and one that never ends.
    if (!command.options.listen.empty() && command.options.source != "-") {
        // The source is "-" both when no FILE was given and when "-" was typed, so either form
        // goes with --listen.
        command.action = PlotCommand::Action::Error;
        command.error = "--listen reads the network instead of " + Quoted(command.options.source) +
                        ": give one of them";
        return command;
    }
    // Tested before the check for --exit-at-end, so that nobody is told to add that option only to
    // be refused for --listen afterwards.
    if (!command.options.listen.empty() && !command.options.pngPath.empty()) {
        command.action = PlotCommand::Action::Error;
        command.error = "--png draws the picture at the end of input, which --listen never reaches";
        return command;
    }
    if (!command.options.pngPath.empty() && !command.options.exitAtEnd) {
        command.action = PlotCommand::Action::Error;
        command.error = "--png draws the picture at the end of input: add --exit-at-end";
    }
    return command;
}

// Works on its own copy, so the caller's options stay as parsed. main calls it only on the way to
// a window.
PlotOptions WindowOptionsForSource(PlotOptions options, bool sourceIsFile) {
    if (sourceIsFile) {
        options.allAtOnce = true;
        // Asks whether a rate was given at all, not whether it is zero: --step-rate 30 stays 30,
        // and an absent rate becomes 0, a step per line.
        if (!options.stepRate) {
            options.stepRate = 0;
        }
    }
    return options;
}

std::string PlotHelpText() {
    const std::string history = std::to_string(plot_defaults::kHistory);
    const std::string maxHistory = FormatThousands(plot_defaults::kMaxHistory);
    const std::string size = SizeText(plot_defaults::kWidth, plot_defaults::kHeight);
    // The raw literals print their line breaks and spaces as they stand, so the alignment is made
    // by hand, and a constant with more digits pushes its line to the right. The two characters
    // that close a raw literal, a parenthesis and then a double quote, must not occur together
    // within the text.
    return R"(Usage: quendrel-plot [OPTION]... [FILE]
Show a live chart of the numbers read from FILE (a file, FIFO or serial device)
or, when FILE is absent or -, from standard input. Each line is one reading:
several numbers on a line are several traces, named by column number;
name=value and name:value fields name their trace; a first line of names
names the columns.

  --limits LO:HI         fixed vertical scale (default: follow the data)
  --decimals N           decimals of the scale's labels (0 to )" +
           std::to_string(plot_defaults::kMaxDecimals) + R"(; default: as
                         many as the values need)
  --title TEXT           title under the chart
  --vertical-title TEXT  title beside the scale
  --columns LIST         show only these traces, in this order (names or
                         column numbers, separated by commas)
  --stacked              one chart per trace instead of one chart, one left
                         edge for all, the title under the last
  --rate-of LIST         show these traces as their change per second
  --interval SECONDS     seconds between lines: a step each, the time
                         axis's step and the rate's time base
  --history N            steps kept for looking back (1 to )" +
           maxHistory + ";\n                         default " + history +
           R"(; memory grows as steps come)
  --size WxH             the chart area in pixels (default )" +
           size + ", from " + SizeText(plot_defaults::kMinWidth, plot_defaults::kMinHeight) +
           "\n                         to " +
           SizeText(plot_defaults::kMaxSide, plot_defaults::kMaxSide) + ", at most " +
           FormatThousands(plot_defaults::kMaxAreaPixels) +
           R"( pixels)
  --step-rate RATE       steps a second (1 to )" +
           std::to_string(plot_defaults::kMaxStepRate) + R"() or 'line': a step per line
                         (default: the pace of the lines, from )" +
           std::to_string(plot_defaults::kStepRate) +
           R"(;
                         'line' for a file, --interval, --png)
  --background COLOUR    chart background (#RRGGBB or a name; default )" +
           plot_defaults::kBackColorName + R"()
  --scale-color COLOUR   frame, grid and labels
  --colors LIST          trace colours, in the order traces are shown
  --png FILE             draw the chart at the end of input into FILE, without
                         a window (needs --exit-at-end)
  --exit-at-end          quit at the end of input instead of keeping the window
  --listen udp:[HOST:]PORT, --listen tcp:[HOST:]PORT
                         read lines from the network instead of FILE: each
                         line of a datagram or of a TCP client is a reading
                         (HOST: a name, an IPv4 address or [IPv6]; default
                         127.0.0.1, so nothing beyond this machine is heard)
  -h, --help             show this help and exit
  -V, --version          show the version and exit

The chart: a trace starts at its first value (no rise from 0); the scale's
labels fit the values, each grid row labelled; the legend shows each trace's
newest value. Time reads relative to the newest step (0 at the right when
live): a stream steps at the pace of its lines (60 a second at first, then
their rate rounded to 1-2-5 steps a second, from one a minute to 60, chosen
once, which starts the history afresh), a step with no
line a gap, so a stall shows; with --interval a line is a step of that
length; a file without --interval counts steps.

Keys: Space pauses and resumes (the plot says "paused" and the times in view); Left/Right move back and forth through the
history, Page Up/Page Down a plot width, Home to the oldest steps (each pauses
a live chart) and End back to live; Ctrl+S saves a PNG and Ctrl+E a CSV of the
history (with step and time columns) into the current folder; +/- zoom in
and out (around the pointer over a chart) and 0 resets the zoom; Escape or
Ctrl+Q quits.

Mouse: hover a plot to read the time and every trace's value (min-max when
zoomed out); the wheel zooms around the pointer; a drag pans and pauses.
Stacked charts zoom and pan together. The window menu (Alt+Space) lists the
keys and the mouse.

Exit status: 0 when done, 1 when FILE cannot be read, 2 for a bad command line.
)";
}

// Ends with its own newline, because main writes the text with fputs, which adds none.
std::string PlotVersionText() {
    return "quendrel-plot " QUENDREL_VERSION "\n";
}
