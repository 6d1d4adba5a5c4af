#pragma once
// CLineParser: turns one line of text into readings for named traces, the way
// quendrel-plot reads any stream of numbers. Several numbers on a line are
// several columns; `name:value` and `name=value` fields name their trace (and
// then the line's bare numbers are prose, not traces); a line of names before
// any line that read something names the columns (titles over groups of
// columns such as vmstat's `---swap--` before it name nothing, and the same
// header again later is passed over); a leading `label:` names nothing, nor
// does a leading time of day (`14:05:09`, `02:05:09 PM`, as sar prints it)
// unless the header named it as a column. Among lines labelled so, a line
// that starts with `Average:` is sar's closing summary and is passed over,
// neither read nor counted as skipped (sar prints that word in the C locale,
// and translates it in some others, where the line reads as a labelled row).
// Traces are added as they first appear and keep their index for the
// parser's whole life.
//
// Numbers are read with std::from_chars, so the locale never changes them. A
// unit stuck to a number (`12.3ms`) is dropped; `nan` and empty fields are
// gaps (a NaN reading); any other token is skipped and the line is marked as
// having skipped something. A line that starts with `{` is read as a JSON
// object (CJsonLineReader): each number names its trace by its key; a line
// that is not valid JSON is skipped whole. Once its traces are known, parsing a line
// allocates nothing.

#include "plot/json_line_reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One value read from a line, for the trace of that index.
struct PlotReading {
    int trace;
    double value; // NaN for a gap
};

// A trace the parser has met: its name, and the column it came from (1-based),
// or 0 when it only ever came from `name=value` fields.
struct PlotTraceInfo {
    std::string name;
    int column;
};

class CLineParser : private CJsonLineReader::CNumberSink {
public:
    // Traces the parser keeps apart at most: input that never repeats a name
    // (garbage, or a counter in the name) must not grow it without end.
    static constexpr int kMaxTraces = 1024;

    CLineParser();

    // Parses one line, without its end-of-line character (a trailing carriage
    // return is ignored). `cut` says the line was cut short: its last field
    // may be a fragment, so it is left out. The readings stay valid until the
    // next call.
    std::span<const PlotReading> Parse(std::string_view line, bool cut = false) {
        if (!cut && ReadKnownColumns(line)) {
            m_lastSkipped = false;
            m_lastHeader = false;
            return m_readings;
        }
        return ParseInGeneral(line, cut);
    }

    // Whether the last line parsed had a token that was neither a number, a
    // gap nor a name, or a value for a trace beyond kMaxTraces.
    bool LastLineSkipped() const { return m_lastSkipped; }
    // Whether the last line parsed was taken as the line of column names.
    bool LastLineWasHeader() const { return m_lastHeader; }

    const std::vector<PlotTraceInfo>& Traces() const { return m_traces; }
    // The trace each column (from the first, 0-based here) is read into, -1
    // for one that has none yet. It only changes when a trace is added.
    std::span<const int> ColumnTraces() const { return m_columnTrace; }

    // Whole lines of exactly `targetOfColumn.size()` short plain numbers
    // apart by white space, each line with its end-of-line, from the start of
    // `text`, as Parse would read each (every one of those columns has a
    // trace already): the value of column c of row r is written to
    // cells[targetOfColumn[c] * stride + r], with no readings made. Stops before the first line
    // that is not such a row, is longer than `maxLine` (it is to be cut), or
    // has no end-of-line, and after `maxRows`. Returns the rows read and sets
    // `used` to the bytes of their lines.
    std::size_t ReadPlainRows(std::string_view text, std::span<const int> targetOfColumn,
                              double* cells, std::size_t stride, std::size_t maxRows,
                              std::size_t maxLine, std::size_t& used);

    // What a token is read as.
    enum class NumberKind { Number, Gap, NotNumber };
    // Reads a token as a number: digits with an optional sign, fraction,
    // exponent and a stuck-on unit of letters (`ms`, `%`, `°C`, `kB/s`);
    // `nan` in any case, or nothing at all, is a gap.
    static NumberKind ReadNumber(std::string_view token, double& value);

private:
    // A token read on the way through a line, before the line's kind is known.
    struct ColumnValue {
        int column;
        double value;
    };
    // A line's bare numbers are columns only when it has no named field, so
    // named values wait (by name) until the whole line has been seen.
    struct NamedValue {
        std::string_view name;
        double value;
    };

    // What a field is, once read: it decides, with the other fields of its
    // line, which rule reads the line.
    enum class FieldKind : std::uint8_t {
        Number,      // a number or a gap: a column's value
        Word,        // a bare word, as a column's name would be
        Other,       // any other bare token
        Title,       // `---swap--`: a title over a group of columns
        Label,       // `eth0:` first on the line: names nothing
        ColonWord,   // `localhost:` after the first field: a word
        Named,       // `name=value` or `name:value` with a number or a gap
        NamedOther,  // `name=abc`: named, but not a number
        LabelNumber, // `eth0:123` first on the line: a label or a named value
    };
    static constexpr std::size_t kFieldKinds = 9;
    static constexpr std::size_t kFieldTotal = kFieldKinds; // the slot counting every field
    // How many fields of each kind a line has, and (last) how many in all.
    using FieldTally = std::array<int, kFieldKinds + 1>;
    // How a line is read, by what its fields are.
    enum class LineRule { Nothing, Header, Titles, LabelledColumns, Named, Columns };

    // Parse for every line that is not a line of plain numbers in known columns.
    std::span<const PlotReading> ParseInGeneral(std::string_view line, bool cut);
    std::span<const PlotReading> ParseJson(std::string_view line);
    void OnNumber(std::string_view name, double value) override;
    // Classifies every field of `line`, keeping the column values and the
    // named values for the rule that reads it.
    FieldTally ClassifyFields(std::string_view line);
    // A line of short plain numbers apart by white space, each in a column
    // whose trace is known: read into m_readings in one pass. False, with
    // nothing else changed, for any other line.
    bool ReadKnownColumns(std::string_view line);
    FieldKind ClassifyField(std::string_view field, bool first, int& column);
    LineRule ChooseRule(const FieldTally& tally) const;

    int TraceForColumn(int column);
    int AddColumnTrace(int column);
    // The trace index kept for `column`, grown to hold it; null beyond kMaxTraces.
    int* ColumnSlot(int column);
    int TraceForName(std::string_view name);
    int AddTrace(std::string name, int column);
    void TakeAsHeader(std::string_view line);
    // Whether `line` holds the same names as the header taken.
    bool RepeatsHeader(std::string_view line) const;

    std::vector<PlotTraceInfo> m_traces;
    std::vector<int> m_columnTrace; // column - 1 -> trace index, -1 until it appears
    int m_nameHint;                 // where the search for the next name starts
    bool m_headerPossible;          // until the first line with readings
    bool m_timeIsColumn = false;    // a header named the leading time as a column
    bool m_timeLabelsLines = false; // a line has started with a time of day as its label
    bool m_lineRepeatsHeader = false;
    std::vector<std::string> m_headerNames;
    bool m_lastSkipped;
    bool m_lastHeader;
    std::vector<PlotReading> m_readings;
    std::vector<ColumnValue> m_columnValues;
    std::vector<NamedValue> m_namedValues;
    CJsonLineReader m_json;
    bool m_jsonBeyondLimit = false; // a JSON number named a trace beyond kMaxTraces
};
