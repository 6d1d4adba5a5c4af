/*
 * Turns lists of words into command lines, parses them and compares the action, options or error
 * text that comes back. Every test goes through one helper, which supplies the program name and
 * the argv layout. Accepted commands are checked option by option, while refused ones sit in a
 * table run by one parameterized test. Limits are tried on both sides: the largest accepted values
 * in the help test, values beyond them in the table.
 */
#include "plot/plot_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Lays the words out as main() receives them. The pointers lead into strings that die on return,
// so the parsed command must not keep any of them.
PlotCommand Parse(std::vector<std::string> words) {
    // Has to come before the pointers are taken, since inserting moves the strings and short ones
    // hold their characters inside themselves.
    words.insert(words.begin(), "quendrel-plot");
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    // The closing null is not counted: with no words, argc is 1 and argv[1] is null.
    argv.push_back(nullptr);
    return ParsePlotCommand(static_cast<int>(words.size()), argv.data());
}

TEST(PlotOptions, DefaultsReadStandardInputIntoAWindow) {
    const PlotCommand command = Parse({});
    ASSERT_EQ(command.action, PlotCommand::Action::Run);
    EXPECT_EQ(command.options.source, "-");
    EXPECT_FALSE(command.options.lowerLimit);
    EXPECT_FALSE(command.options.exitAtEnd);
    EXPECT_TRUE(command.options.pngPath.empty());
}

TEST(PlotOptions, ReadsEveryOptionInBothSpellings) {
    // Values come both after "=" and as the next word. In --limits=-1.5:2 the minus belongs to the
    // value, so it is not read as another option.
    const PlotCommand command = Parse({"--limits=-1.5:2",
                                       "--decimals",
                                       "3",
                                       "--title=Time",
                                       "--vertical-title",
                                       "ms",
                                       "--columns=time,2",
                                       "--stacked",
                                       "--rate-of",
                                       "rx",
                                       "--interval=0.5",
                                       "--history=1000",
                                       "--size",
                                       "800x600",
                                       "--step-rate=line",
                                       "--background=#102030",
                                       "--scale-color",
                                       "white",
                                       "--colors=red,00ff00",
                                       "--png",
                                       "out.png",
                                       "--exit-at-end",
                                       "data.txt"});
    ASSERT_EQ(command.action, PlotCommand::Action::Run) << command.error;
    const PlotOptions& o = command.options;
    EXPECT_EQ(o.lowerLimit, -1.5);
    EXPECT_EQ(o.upperLimit, 2.0);
    EXPECT_EQ(o.decimals, 3);
    EXPECT_EQ(o.title, "Time");
    EXPECT_EQ(o.verticalTitle, "ms");
    EXPECT_EQ(o.columns, (std::vector<std::string>{"time", "2"}));
    EXPECT_TRUE(o.stacked);
    EXPECT_EQ(o.rateOf, (std::vector<std::string>{"rx"}));
    EXPECT_EQ(o.interval, 0.5);
    EXPECT_EQ(o.history, 1000);
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    // "line" is stored as 0, one step for each line.
    EXPECT_EQ(o.stepRate, 0);
    EXPECT_EQ(o.backColor, RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(o.scaleColor, RGB(255, 255, 255));
    // Stops the test here if the count is wrong, as the next line indexes the second color. That
    // one is given without the "#" the background has.
    ASSERT_EQ(o.traceColors.size(), 2u);
    EXPECT_EQ(o.traceColors[1], RGB(0, 255, 0));
    EXPECT_EQ(o.pngPath, "out.png");
    EXPECT_TRUE(o.exitAtEnd);
    EXPECT_EQ(o.source, "data.txt");
}

TEST(PlotOptions, OptionsMayFollowTheInput) {
    const PlotCommand command = Parse({"/dev/ttyUSB0", "--exit-at-end"});
    ASSERT_EQ(command.action, PlotCommand::Action::Run) << command.error;
    EXPECT_EQ(command.options.source, "/dev/ttyUSB0");
    EXPECT_TRUE(command.options.exitAtEnd);
}

TEST(PlotOptions, UniquePrefixesAndTheEndOfOptions) {
    // A prefix will do when it fits a single option, as --dec does for --decimals; --s fits
    // several and is refused in the table below. After "--" even a word with leading dashes is the
    // input.
    const PlotCommand command = Parse({"--exit", "--dec=2", "--", "--odd-name"});
    ASSERT_EQ(command.action, PlotCommand::Action::Run) << command.error;
    EXPECT_TRUE(command.options.exitAtEnd);
    EXPECT_EQ(command.options.decimals, 2);
    EXPECT_EQ(command.options.source, "--odd-name");
}

// The limits the errors hold to are those the help states, and the defaults
// it quotes are those the options start from.
TEST(PlotOptions, TheHelpStatesTheDefaultsAndLimits) {
    const std::string help = PlotHelpText();
    // Matched literally, down to the line break and indentation in the last entry, so rewrapping
    // the help text means changing this list too.
    for (const char* said : {"1 to 10,000,000", "default 100000", "default 640x360", "8000x8000",
                             "15,000,000", "the pace of the lines, from 60", "default navy",
                             "as\n                         many as the values need"}) {
        EXPECT_NE(help.find(said), std::string::npos) << said;
    }
    const PlotOptions defaults;
    EXPECT_EQ(defaults.history, 100000);
    EXPECT_EQ(defaults.width, 640);
    EXPECT_EQ(defaults.height, 360);
    // Both limits are inclusive: 10,000,000 is accepted while the table refuses 10,000,001, and
    // 8000 x 1875 is exactly 15,000,000 pixels.
    EXPECT_EQ(Parse({"--history=10000000"}).action, PlotCommand::Action::Run);
    EXPECT_EQ(Parse({"--size=8000x1875"}).action, PlotCommand::Action::Run);
}

// A file is drawn a step a line in the window (it used to be squeezed into a
// stroke: all of it arrives within one step); --step-rate still decides.
TEST(PlotOptions, AFileIsDrawnAStepALineUnlessTheStepRateIsGiven) {
    struct Case {
        std::vector<std::string> words;
        bool file;
        // Empty means no rate was chosen, which differs from 0, a step a line.
        std::optional<int> stepRate;
    };
    // Without the option a file gets 0 and any other source stays empty; a given rate is kept for
    // both, 30 for the file and 0 for the other.
    for (const Case& c :
         {Case{{}, true, 0}, Case{{}, false, std::nullopt}, Case{{"--step-rate=30"}, true, 30},
          Case{{"--step-rate=line"}, false, 0}}) {
        const PlotCommand command = Parse(c.words);
        ASSERT_EQ(command.action, PlotCommand::Action::Run) << command.error;
        EXPECT_EQ(WindowOptionsForSource(command.options, c.file).stepRate, c.stepRate);
    }
}

TEST(PlotOptions, HelpAndVersion) {
    EXPECT_EQ(Parse({"--help"}).action, PlotCommand::Action::Help);
    // Help wins although an unknown option follows it.
    EXPECT_EQ(Parse({"-h", "--bogus"}).action, PlotCommand::Action::Help);
    EXPECT_EQ(Parse({"--version"}).action, PlotCommand::Action::Version);
    EXPECT_EQ(Parse({"-V"}).action, PlotCommand::Action::Version);
    EXPECT_NE(PlotHelpText().find("Usage: quendrel-plot"), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this demands the text as
    // a prefix.
    EXPECT_EQ(PlotVersionText().rfind("quendrel-plot ", 0), 0u);
}

// A command line that must be refused, with a piece of text its error has to contain; the rest of
// the message is free to change.
struct BadCommand {
    std::vector<std::string> words;
    const char* errorMentions;
};

// Found by GoogleTest through the argument's namespace, so a failing case is shown as its words
// instead of raw bytes.
void PrintTo(const BadCommand& c, std::ostream* os) {
    for (const std::string& w : c.words) {
        *os << w << ' ';
    }
}

class PlotOptionErrors : public testing::TestWithParam<BadCommand> {};

// Asserts the action first, because the error text means something only for a refused command. A
// line break anywhere in it fails, even at the end.
TEST_P(PlotOptionErrors, AreOneLineNamingTheFault) {
    const PlotCommand command = Parse(GetParam().words);
    ASSERT_EQ(command.action, PlotCommand::Action::Error);
    EXPECT_NE(command.error.find(GetParam().errorMentions), std::string::npos) << command.error;
    EXPECT_EQ(command.error.find('\n'), std::string::npos);
}

// Some rows are refused for a combination: --png needs --exit-at-end, yet with --listen even both
// together fail, as that input never ends. 4096x4096 keeps each side under 8000 but makes
// 16,777,216 pixels, over the area cap. 2147483648 is one more than a 32-bit int holds and must
// still be answered with the history cap.
INSTANTIATE_TEST_SUITE_P(
    Table, PlotOptionErrors,
    testing::Values(
        BadCommand{{"--bogus"}, "'--bogus'"}, BadCommand{{"-x"}, "'-x'"},
        BadCommand{{"--s=1"}, "ambiguous"}, BadCommand{{"--limits"}, "--limits"},
        BadCommand{{"--limits=2:1"}, "'2:1'"}, BadCommand{{"--limits=1"}, "LO:HI"},
        BadCommand{{"--limits=a:b"}, "LO:HI"}, BadCommand{{"--decimals=-1"}, "--decimals"},
        BadCommand{{"--decimals=2x"}, "--decimals"}, BadCommand{{"--interval=0"}, "--interval"},
        BadCommand{{"--interval=nan"}, "--interval"}, BadCommand{{"--history=0"}, "--history"},
        BadCommand{{"--size=10x10"}, "--size"}, BadCommand{{"--size=800"}, "--size"},
        // The caps are named: the chart's own cap on history is far beyond
        // memory, and a window's image holds 2^24 pixels, frame included.
        BadCommand{{"--history=10000001"}, "10,000,000"},
        BadCommand{{"--history=2147483648"}, "10,000,000"},
        BadCommand{{"--size=8192x8192"}, "8000x8000"},
        BadCommand{{"--size=4096x4096"}, "15,000,000 a chart area may have"},
        BadCommand{{"--step-rate=fast"}, "--step-rate"},
        BadCommand{{"--background=#12345"}, "--background"},
        BadCommand{{"--colors=red,nocolor"}, "'nocolor'"}, BadCommand{{"--columns=,"}, "--columns"},
        BadCommand{{"--png=x.png"}, "--exit-at-end"}, BadCommand{{"a", "b"}, "one input"},
        // --listen (its addresses are read by network_input_test.cpp)
        BadCommand{{"--listen=tcp:0"}, "port"}, BadCommand{{"--listen", "tcp:1", "file"}, "'file'"},
        BadCommand{{"--listen=udp:1", "--png=x.png", "--exit-at-end"}, "never reaches"}));

TEST(PlotOptions, ListenTakesTheNetworkAsTheInput) {
    // The address is kept as the text given, brackets included, though a bad one such as tcp:0 is
    // already refused while parsing.
    const PlotCommand command = Parse({"--listen", "udp:[::1]:7000"});
    ASSERT_EQ(command.action, PlotCommand::Action::Run) << command.error;
    EXPECT_EQ(command.options.listen, "udp:[::1]:7000");
    EXPECT_NE(PlotHelpText().find("--listen tcp:[HOST:]PORT"), std::string::npos);
}

} // namespace
