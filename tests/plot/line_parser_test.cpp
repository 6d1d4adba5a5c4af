/*
 * Feeds lines of text to the parser and checks the readings, trace names and flags that come out,
 * then feeds chunks to the splitter that makes such lines. Many parser tests go through a helper
 * that renders one parsed line as text, so a table can state input and result side by side. The
 * parser carries its traces, its header and what it has learned about leading times from one line
 * to the next, so the lines of a case run in order through one parser and each case gets a new
 * one. The remaining tests cover captured tool output, the limit on traces, exact number
 * conversion, the locale and over-long lines.
 */
#include "plot/line_parser.h"
#include "plot/line_splitter.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// One line's readings as "name=value ..." (a gap is "name=gap"), then
// " [skipped]" when the line skipped a token and "[header]" for a header.
std::string Render(CLineParser& parser, std::string_view line, bool cut = false) {
    // Parse has to come first: the two flags asked for below describe the line just parsed, and a
    // trace that this line adds has its name in Traces() only afterwards.
    const auto readings = parser.Parse(line, cut);
    std::string out;
    for (const PlotReading& r : readings) {
        if (!out.empty()) {
            out += ' ';
        }
        // A reading carries the index of its trace and not its name; the index stays valid as more
        // traces are added.
        out += parser.Traces()[static_cast<std::size_t>(r.trace)].name + '=';
        // A gap is a reading whose value is NaN, so the column was there but held no number. A
        // column that is missing altogether gives no reading at all.
        if (std::isnan(r.value)) {
            out += "gap";
        } else {
            char text[32];
            // %g keeps six significant digits, so 12345678 is rendered as 1.23457e+07. The tables
            // therefore show rounded values; exact conversion is checked bit for bit further down.
            std::snprintf(text, sizeof text, "%g", r.value);
            out += text;
        }
    }
    if (parser.LastLineWasHeader()) {
        out += "[header]";
    }
    if (parser.LastLineSkipped()) {
        // The space only separates the mark from readings before it: "1 abc 3" gives "1=1 3=3
        // [skipped]", while a line with nothing readable gives "[skipped]" alone.
        out += out.empty() ? "[skipped]" : " [skipped]";
    }
    return out;
}

struct LineCase {
    const char* what;
    // The order matters, since what one line teaches the parser, such as a header or a new trace,
    // changes how the next is read.
    std::vector<std::pair<std::string, std::string>> lines; // input, rendered readings
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.what;
}

class LineParserCases : public testing::TestWithParam<LineCase> {};

TEST_P(LineParserCases, ReadsEachLineAsExpected) {
    // One parser serves the whole case, and no state passes from one case to another.
    CLineParser parser;
    for (const auto& [input, expected] : GetParam().lines) {
        EXPECT_EQ(Render(parser, input), expected) << GetParam().what << ": " << input;
    }
}

const LineCase kLineCases[] = {
    {"columns by every separator",
     {{"1 2\t3", "1=1 2=2 3=3"}, {"4,5;6", "1=4 2=5 3=6"}, {"  7 ,  8 ;9  ", "1=7 2=8 3=9"}}},
    {"signs, fractions, exponents", {{"-1.5 +2 .25 3e2 -4.E-1", "1=-1.5 2=2 3=0.25 4=300 5=-0.4"}}},
    {"a unit stuck to a number is dropped",
     {{"12.3ms 45% 21.5°C 3kB/s", "1=12.3 2=45 3=21.5 4=3"}}},
    {"nan and empty fields are gaps",
     {{"1,,3", "1=1 2=gap 3=3"},
      {"nan NaN -nan 4", "1=gap 2=gap 3=gap 4=4"},
      {",5", "1=gap 2=5"},
      {"6,", "1=6"}}},
    {"a trace that appears later is added then",
     {{"1", "1=1"}, {"2 3", "1=2 2=3"}, {"x=1", "x=1"}, {"y=2 x=3", "y=2 x=3"}}},
    {"named fields name their trace and make bare numbers prose",
     {{"64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.045 ms", "icmp_seq=1 ttl=64 time=0.045"},
      {"a:1,b:2", "a=1 b=2"},
      {"name=", "name=gap"}}},
    {"a leading label names nothing",
     {{"eth0: 100 200 300", "1=100 2=200 3=300"},
      {"  eth0:12345678 200 300", "1=1.23457e+07 2=200 3=300"}}},
    {"a first line of names names the columns",
     {{"time,\"volts\";amps", "[header]"},
      {"1,2,3", "time=1 volts=2 amps=3"},
      {"4,5,6,7", "time=4 volts=5 amps=6 4=7"}}},
    {"only the first line can be a header",
     {{"1 2", "1=1 2=2"}, {"a b", "[skipped]"}, {"3 4", "1=3 2=4"}}},
    {"other tokens are skipped and the rest of the line still counts",
     {{"1 abc 3", "1=1 3=3 [skipped]"},
      {"0x1F 127.0.0.1 56(84) inf 1e999 7", "6=7 [skipped]"},
      {"t=abc u=2", "u=2 [skipped]"}}},
    {"a line with nothing readable",
     {{"PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.", "[skipped]"},
      {"--- statistics ---", "[skipped]"}}},
    {"empty lines and carriage returns", {{"", ""}, {"   \t ", ""}, {"1 2\r", "1=1 2=2"}}},
    {"binary garbage",
     {{std::string("\x01\xff\x00\x7f 5", 6), "2=5 [skipped]"},
      {std::string("\x00\x00", 2), "[skipped]"},
      {"\xff\xfe=1 \xc3=2 a\x01=3 7", "4=7 [skipped]"}, // no names of broken bytes
      {"température=21.5 µ=2", "température=21.5 µ=2"}}},
    {"names of surrogates, overlong forms or beyond U+10FFFF are refused",
     {{"\xed\xa0\x80=1 \xe0\x80\xaf=2 \xf0\x80\x80\x80=3 \xf4\x90\x80\x80=4 \xc0\xaf=5 7",
       "6=7 [skipped]"},
      // The last code points before each of those edges are names.
      {"\xed\x9f\xbf=1 \xe0\xa0\x80=2 \xf0\x90\x80\x80=3 \xf4\x8f\xbf\xbf=4",
       "\xed\x9f\xbf=1 \xe0\xa0\x80=2 \xf0\x90\x80\x80=3 \xf4\x8f\xbf\xbf=4"}}},
    {"a leading time of day labels the line",
     {{"12:30:05 AM all 2.5", "2=2.5 [skipped]"},
      {"  14:05 1 2", "1=1 2=2"},
      {"02:05:09.25 pm,3,4", "1=3 2=4"},
      {"9:15:00\t5", "1=5"},
      {"12:3 6", "2=6 [skipped]"},      // not a time: a token of its own
      {"12:30:05x 6", "2=6 [skipped]"}, // nor is this
      {"am 7", "2=7 [skipped]"}}},      // AM/PM only after a time
    {"sar's closing Average lines, among lines labelled by time, are passed over",
     {{"02:18:32 PM CPU %user %idle", "[header]"},
      {"02:18:33 PM all 15.29 81.58", "%user=15.29 %idle=81.58 [skipped]"},
      {"Average:        all      4.46     94.26", ""},
      {"Average:  IFACE rxpck/s", ""}, // the summary's own header, as sar -n DEV prints
      {"  Average:", ""},
      {"Averages: all 1 2", "%user=1 %idle=2 [skipped]"}}}, // another word
    {"Average: is only a label where no time labels the lines",
     {{"Average: 5 6", "1=5 2=6"}, {"12:00:01 7", "1=7"}, {"Average: 8", ""}}},
    {"a header that names the leading time keeps it a column",
     {{"time,volts", "[header]"}, {"12:30:05,7", "volts=7 [skipped]"}}},
    {"a header after lines that read nothing",
     {{"Linux 6.1.0 (host) 12/25/2026 _x86_64_ (8 CPU)", "[skipped]"},
      {"", ""},
      {"%user %idle", "[header]"},
      {"1 2", "%user=1 %idle=2"}}},
    {"titles over groups of columns, then the names",
     {{"procs ---memory--- -cpu-", "[header]"},
      {"r b us", "[header]"},
      {"1 2 3", "r=1 b=2 us=3"},
      {"procs ---memory--- -cpu-", "[header]"}, // repeated, as vmstat does
      {"r b us", "[header]"},
      {"r b", "[skipped]"},       // not the header
      {"--- ---", "[skipped]"}}}, // dashes alone are no title
    {"a JSON object gives a trace per number",
     {{R"({"t":1,"a":0.5})", "t=1 a=0.5"},
      {R"(  {"cpu":{"user":3,"sys":1.5},"load":[1,[2,3]]})",
       "cpu.user=3 cpu.sys=1.5 load[0]=1 load[1][0]=2 load[1][1]=3"},
      {R"({"a":-2e-3,"t":18446744073709551615,"n":-9223372036854775808})",
       "a=-0.002 t=1.84467e+19 n=-9.22337e+18"},
      {"{}", ""},
      {R"({"q\"uote":1,"tempé":2})", "q\"uote=1 tempé=2"}}},
    {"JSON values that are not numbers are skipped and counted",
     {{R"({"host":"web1","up":true,"err":null,"v":7,"list":["x",8]})", "v=7 list[1]=8 [skipped]"},
      {R"({"":1,"ctl\u0001":2,"ok":3})", "ok=3 [skipped]"}}},
    {"a line that is not valid JSON is skipped whole",
     {{R"({"t":2,)", "[skipped]"},
      {R"({"t":2} 7)", "[skipped]"},
      {R"({t:2})", "[skipped]"},
      {R"({"e":1e999})", "[skipped]"},
      {"{\"\xff\":1}", "[skipped]"}}},
    {"words that start like nan or inf are not numbers", {{"1 nano info 2", "1=1 4=2 [skipped]"}}},
    // Lines of plain numbers in columns already known take a quicker road;
    // every line that is anything more reads as it always has.
    {"plain numbers once their columns are known, and lines that are more",
     {{"1 2 3", "1=1 2=2 3=3"},
      {" -0.5\t7  8.25 ", "1=-0.5 2=7 3=8.25"},
      {"4 5", "1=4 2=5"},
      {"4 5 6 7", "1=4 2=5 3=6 4=7"},
      {"4,,6", "1=4 2=gap 3=6"},
      {"4 x 6", "1=4 3=6 [skipped]"},
      {"1e3 -.5 5.", "1=1000 2=-0.5 3=5"},
      {"4 5ms 6", "1=4 2=5 3=6"},
      {"12:05 9 8", "1=9 2=8"},
      {"nan 2 3", "1=gap 2=2 3=3"},
      {"   ", ""},
      {"a=1 2", "a=1"}}},
};

INSTANTIATE_TEST_SUITE_P(Table, LineParserCases, testing::ValuesIn(kLineCases));

// Captured output of the tools people pipe in, as they print it.
const char kVmstatOutput[] =
    R"(procs -----------memory---------- ---swap-- -----io---- -system-- ------cpu-----
 r  b   swpd   free   buff  cache   si   so    bi    bo   in   cs us sy id wa st
 8  0      0 21933216  37324 1597084    0    0   155   153  138  105 29  4 67  0  0
 6  0      0 21933216  37324 1597084    0    0    20   572 5078 4147 27  8 65  0  0
 6  0      0 21933216  37324 1597084    0    0     4    32 5534 5607 32  7 61  0  0
 6  0      0 21933216  37324 1597084    0    0   124    68 5390 4892 29  7 64  0  0
 7  0      0 21933216  37324 1597084    0    0     0   376 4473 2562 33  7 59  0  0
 8  0      0 21933216  37324 1597084    0    0    68    76 4712 2976 38  7 55  0  0
 6  0      0 21933216  37324 1597084    0    0     4  1012 4040 2307 30  7 63  0  0
 6  0      0 21933216  37324 1597084    0    0   188    12 3958 2934 32  5 63  0  0
 7  0      0 21933216  37324 1597084    0    0    96   540 3608 2402 29  6 65  0  0
 9  0      0 21933216  37324 1597084    0    0   184   704 10637 17335 33 15 52  0  0
 9  0      0 21933216  37324 1597084    0    0   100     4 6461 4042 34 14 52  0  0
10  0      0 21933216  37324 1597084    0    0   128  1308 4270 2129 39 10 51  0  0
 9  0      0 21933216  37324 1597084    0    0   140   300 2881  611 48  6 46  0  0
 9  0      0 21933216  37324 1597084    0    0    20  2560 3218  933 46  8 46  0  0
 9  0      0 21933216  37324 1597084    0    0    12  2008 2792  523 47  7 47  0  0
 9  0      0 21933216  37324 1597084    0    0     0    48 2690  507 50  4 46  0  0
 9  0      0 21933216  37324 1597084    0    0    12   988 2745  504 48  5 47  0  0
 9  0      0 21933216  37324 1597084    0    0     4    96 2398  362 49  4 47  0  0
 9  0      0 21933216  37324 1597084    0    0    20  1660 2922  670 47  7 47  0  0
 9  0      0 21933216  37324 1597084    0    0     8   292 3110  720 47  6 47  0  0
 9  0      0 21933216  37324 1597084    0    0     8  2272 2434  331 49  4 47  0  0
procs -----------memory---------- ---swap-- -----io---- -system-- ------cpu-----
 r  b   swpd   free   buff  cache   si   so    bi    bo   in   cs us sy id wa st
10  0      0 21933216  37324 1597084    0    0     0   972 2651  536 49  4 46  0  0
)";
// The system line and the blank one read nothing, so the parser may still take the line after them
// as the header. The time and its PM are a label outside the columns; "all" stands in the CPU
// column and is no number, which is why a row that is read also counts as having skipped
// something.
const char kSarOutput[] = R"(Linux 7.3.0-fc-v793 (vm) 	12/25/2026 	_x86_64_	(15 CPU)

02:18:32 PM     CPU     %user     %nice   %system   %iowait    %steal     %idle
02:18:33 PM     all     15.29      0.00      3.14      0.00      0.00     81.58
02:18:34 PM     all      5.59      0.00      1.26      0.00      0.00     93.15
02:18:35 PM     all      0.80      0.00      0.07      0.00      0.00     99.13
02:18:36 PM     all      0.07      0.00      0.27      0.00      0.00     99.67
02:18:37 PM     all      0.60      0.00      1.66      0.00      0.00     97.75
Average:        all      4.46      0.00      1.28      0.00      0.00     94.26
)";
// Here the times have no AM or PM, so the label is a single token, yet the columns must come out
// the same as above.
const char kSarOutputInTheCLocale[] =
    R"(Linux 7.3.0-fc-v793 (vm) 	12/25/26 	_x86_64_	(15 CPU)

14:18:32        CPU     %user     %nice   %system   %iowait    %steal     %idle
14:18:33        all     15.30      0.00      3.19      0.00      0.00     81.50
14:18:34        all      5.59      0.00      1.26      0.00      0.00     93.14
14:18:35        all      0.80      0.00      0.07      0.00      0.00     99.13
Average:        all      7.23      0.00      1.51      0.00      0.00     91.26
)";

struct CapturedCase {
    const char* what;
    const char* output;
    // The names in index order, including a column such as CPU that gets a trace from the header
    // but no reading from these rows.
    std::vector<std::string> traces;
    std::string firstRow; // the first line that reads something
    int rows;             // lines that read something
};

void PrintTo(const CapturedCase& c, std::ostream* os) {
    *os << c.what;
}

class CapturedOutput : public testing::TestWithParam<CapturedCase> {};

TEST_P(CapturedOutput, NamesTheColumnsAndReadsEveryRow) {
    const CapturedCase& c = GetParam();
    CLineParser parser;
    std::string firstRow;
    int rows = 0;
    std::string_view text = c.output;
    while (!text.empty()) {
        // Without a newline find returns npos, and the minimum turns that into the length of the
        // rest, so a last line with no newline is taken whole.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string rendered = Render(parser, text.substr(0, end));
        // A line that yields only a mark begins with '[' and is no row. A row that also skipped a
        // token still counts, because its readings come before the mark. This relies on no trace
        // name here beginning with '['.
        if (!rendered.empty() && rendered.front() != '[') {
            firstRow = firstRow.empty() ? rendered : firstRow;
            ++rows;
        }
        // Steps over the newline as well, but no further than the end: removing more than the view
        // holds is undefined.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    std::vector<std::string> names;
    // Read after the last line, so a repeated header that added traces instead of being recognised
    // would show up as extra names.
    for (const PlotTraceInfo& trace : parser.Traces()) {
        names.push_back(trace.name);
    }
    EXPECT_EQ(names, c.traces);
    EXPECT_EQ(firstRow, c.firstRow);
    EXPECT_EQ(rows, c.rows);
}

// vmstat prints 21 rows, its two header lines again and one more row, hence 22 rows but still 17
// traces. The words of its title line, such as "procs", must not remain as names, since the line
// below them holds the real ones. The sar cases count five and three rows, as the closing Average
// line gives no readings.
const CapturedCase kCapturedCases[] = {
    {"vmstat 1, whose header it repeats",
     kVmstatOutput,
     {"r", "b", "swpd", "free", "buff", "cache", "si", "so", "bi", "bo", "in", "cs", "us", "sy",
      "id", "wa", "st"},
     "r=8 b=0 swpd=0 free=2.19332e+07 buff=37324 cache=1.59708e+06 si=0 so=0 bi=155 bo=153 "
     "in=138 cs=105 us=29 sy=4 id=67 wa=0 st=0",
     22},
    {"sar -u 1, with AM and PM",
     kSarOutput,
     {"CPU", "%user", "%nice", "%system", "%iowait", "%steal", "%idle"},
     "%user=15.29 %nice=0 %system=3.14 %iowait=0 %steal=0 %idle=81.58 [skipped]",
     5}, // its closing Average line is a summary, not a row
    {"sar -u 1 in the C locale",
     kSarOutputInTheCLocale,
     {"CPU", "%user", "%nice", "%system", "%iowait", "%steal", "%idle"},
     "%user=15.3 %nice=0 %system=3.19 %iowait=0 %steal=0 %idle=81.5 [skipped]",
     3},
};

INSTANTIATE_TEST_SUITE_P(Table, CapturedOutput, testing::ValuesIn(kCapturedCases));

TEST(LineParser, ACutLineLosesOnlyItsLastFragment) {
    CLineParser parser;
    // The last token touches the cut, so 345 may be the start of a longer number and is dropped,
    // while 1 and 2 are complete. In the next line the only token is the last one, so nothing
    // remains; that loss is not marked as skipped.
    EXPECT_EQ(Render(parser, "1 2 345", true), "1=1 2=2");
    EXPECT_EQ(Render(parser, "12345", true), "");
}

TEST(LineParser, TracesKeepTheirIndexAndColumn) {
    CLineParser parser;
    // The header makes traces 0 and 1 in columns 1 and 2. The row of three numbers then adds trace
    // 2, named "3" after its column, and the named field adds trace 3.
    parser.Parse("a,b");
    parser.Parse("1 2 3");
    parser.Parse("z=4");
    ASSERT_EQ(parser.Traces().size(), 4u);
    EXPECT_EQ(parser.Traces()[1].name, "b");
    EXPECT_EQ(parser.Traces()[1].column, 2);
    EXPECT_EQ(parser.Traces()[2].name, "3");
    EXPECT_EQ(parser.Traces()[2].column, 3);
    // Columns count from 1, so 0 marks a trace that came from a named field and has no column.
    EXPECT_EQ(parser.Traces()[3].column, 0);
    // A named field finds the trace that the header called "a" instead of making a second one. The
    // readings follow the order of the line, so index 3 comes before index 0.
    const auto readings = parser.Parse("z=5 a=6");
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[0].trace, 3);
    EXPECT_EQ(readings[1].trace, 0);
}

TEST(LineParser, KeepsNoMoreTracesThanItsLimit) {
    CLineParser parser;
    std::string wide;
    // Ten columns more than the parser keeps: the surplus gives no readings, but the line is
    // marked as having skipped something.
    for (int i = 0; i < CLineParser::kMaxTraces + 10; ++i) {
        wide += "1 ";
    }
    EXPECT_EQ(parser.Parse(wide).size(), static_cast<std::size_t>(CLineParser::kMaxTraces));
    EXPECT_TRUE(parser.LastLineSkipped());
    // With the table full, a new name has no room either, so the line yields nothing and is marked
    // as skipped.
    EXPECT_TRUE(parser.Parse("fresh=1").empty());
    EXPECT_TRUE(parser.LastLineSkipped());
    EXPECT_EQ(parser.Parse("2 3").size(), 2u); // known traces still read
    EXPECT_FALSE(parser.LastLineSkipped());
}

TEST(LineParser, ReadsEveryNumberToTheSameDoubleAsFromChars) {
    // Short decimals take a quicker road than std::from_chars; it must end
    // at the same double, bit for bit, and longer ones must take the slow road.
    std::vector<std::string> numbers = {"0",
                                        "-0",
                                        "-0.0",
                                        "0.1",
                                        "0.3",
                                        "5.",
                                        ".5",
                                        "-.5",
                                        "999999999999999",
                                        "123456789012345",
                                        "1234567890123456",
                                        "9007199254740993",
                                        "0.000000000000001",
                                        "0.0000000000000001",
                                        "3.141592653589793",
                                        "-1.7976931348623157",
                                        "00000000000000.5",
                                        "1e5",
                                        "2.5E-3"};
    // The seed is fixed, so a failure comes back with the same numbers.
    std::mt19937_64 random(3);
    for (int i = 0; i < 20000; ++i) {
        // Between 1 and 17 digits, which covers both sides of the 15 digits a double is sure to
        // carry. In the list above, 9007199254740993 is 2^53 + 1, the first whole number a double
        // cannot hold, so it has to be rounded.
        const int digits = 1 + static_cast<int>(random() % 17);
        std::string text = random() % 2 ? "-" : "";
        // The point goes before digit number "point", counted from 0. With three digits, 0 gives a
        // text like ".407" and 1 gives "4.07"; 3 is not reached by the loop below, so the text
        // stays a whole number, "407".
        const int point = static_cast<int>(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point) {
                text += '.';
            }
            text += static_cast<char>('0' + random() % 10);
        }
        numbers.push_back(text);
    }
    CLineParser parser;
    parser.Parse("x"); // not a header from here on
    for (const std::string& text : numbers) {
        double expected = 0.0;
        // The reference value: from_chars rounds to the nearest double and takes no notice of the
        // locale.
        std::from_chars(text.data(), text.data() + text.size(), expected);
        const auto readings = parser.Parse(text);
        ASSERT_EQ(readings.size(), 1u) << text;
        // Compares the bytes because == would accept 0.0 for "-0", where the sign must survive as
        // well.
        EXPECT_EQ(std::memcmp(&readings[0].value, &expected, sizeof expected), 0)
            << text << ": " << readings[0].value << " instead of " << expected;
        double read = 0.0;
        // ReadNumber is also called directly, so the conversion is checked both inside a parsed
        // line and on its own.
        EXPECT_EQ(CLineParser::ReadNumber(text, read), CLineParser::NumberKind::Number) << text;
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof expected), 0) << text;
    }
}

TEST(LineParser, NumbersIgnoreTheLocale) {
    // A locale whose decimal mark is a comma must not change what "1.5" is.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    CLineParser parser;
    const auto readings = parser.Parse("1.5");
    // Restored before the first assertion, since a failed ASSERT leaves the test at once and later
    // tests would run with the comma locale.
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].value, 1.5);
}

// Lines the splitter hands on, as "text" or "text[cut]".
std::vector<std::string> Split(const std::vector<std::string>& chunks, std::size_t maxLine) {
    CLineSplitter splitter(maxLine);
    std::vector<std::string> lines;
    // The line comes as a view, so its text is copied into a string that lasts beyond the call.
    const auto take = [&](std::string_view line, bool cut) {
        lines.push_back(std::string(line) + (cut ? "[cut]" : ""));
    };
    for (const std::string& chunk : chunks) {
        splitter.Feed(chunk, take);
    }
    // Hands on a last line that had no newline, like the "6" in the second check below. After
    // "1\n2\n" nothing is pending, and no empty line is added.
    splitter.Finish(take);
    return lines;
}

TEST(LineSplitter, JoinsLinesAcrossChunksAndCutsLongOnes) {
    using Lines = std::vector<std::string>;
    // A limit of 8 bytes keeps the inputs short enough to read while still reaching the cut.
    EXPECT_EQ(Split({"1\n2\n"}, 8), (Lines{"1", "2"}));
    EXPECT_EQ(Split({"12", "34\n5", "\n6"}, 8), (Lines{"1234", "5", "6"}));
    // Each newline ends a line, so two in a row give two empty lines and not none.
    EXPECT_EQ(Split({"\n\n"}, 8), (Lines{"", ""}));
    // Exactly the limit is whole; one more byte is cut, in one chunk or many,
    // and the rest of that line is dropped up to its end-of-line.
    EXPECT_EQ(Split({"12345678\n9\n"}, 8), (Lines{"12345678", "9"}));
    EXPECT_EQ(Split({"123456789abc\n9\n"}, 8), (Lines{"12345678[cut]", "9"}));
    // The ninth byte arrives in the second chunk, 4 + 5 = 9, and causes the cut. The rest of that
    // line, "abc" and "def", spans two more chunks and must stay dropped until its newline.
    EXPECT_EQ(Split({"1234", "56789", "abc", "def\n9"}, 8), (Lines{"12345678[cut]", "9"}));
    // Eight bytes fill the limit exactly, and the chunk ends before it is known what follows. The
    // line must not be called cut yet, as the next byte turns out to be the newline.
    EXPECT_EQ(Split({"12345678", "\n9"}, 8), (Lines{"12345678", "9"}));
}

TEST(LineSplitter, ATenMegabyteLineIsCutAtOnceAndTheNextLineIsRead) {
    CLineSplitter splitter;
    // Only the length and the cut mark are kept, which is all the checks need.
    std::vector<std::pair<std::size_t, bool>> lines;
    const auto take = [&](std::string_view line, bool cut) {
        lines.emplace_back(line.size(), cut);
    };
    const std::string chunk(64 * 1024, '7');
    // 160 chunks of 65536 bytes make 10485760 bytes, ten megabytes without a single newline.
    for (int i = 0; i < 160; ++i) {
        splitter.Feed(chunk, take);
    }
    ASSERT_EQ(lines.size(), 1u); // handed on before its end-of-line arrived
    EXPECT_TRUE(lines[0].second);
    // The line is handed on at the limit, so its length does not grow with the amount of input
    // that follows.
    EXPECT_EQ(lines[0].first, CLineSplitter::kDefaultMaxLine);
    // The four sevens still belong to the cut line and are dropped with it; its newline puts the
    // splitter back to normal.
    splitter.Feed("7777\n1 2\n", take);
    ASSERT_EQ(lines.size(), 2u);
    // "1 2" has three bytes and is whole, so the mark from the line before has not carried over.
    EXPECT_EQ(lines[1], std::make_pair(std::size_t{3}, false));
}

} // namespace
