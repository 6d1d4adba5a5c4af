#include "plot/line_parser.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

// What a byte is between fields: nothing (part of a token), a soft separator
// (white space: any number of them make one) or a hard one (each comma or
// semicolon beyond the first in a run stands for an empty field). A line
// never holds its end-of-line; in a run of whole lines it ends a field too.
enum ByteKind : std::uint8_t { kToken = 0, kSoft = 1, kHard = 2, kLineEnd = 3 };

constexpr std::array<std::uint8_t, 256> MakeByteKinds() {
    std::array<std::uint8_t, 256> kinds{};
    for (unsigned char c : {' ', '\t', '\r', '\v', '\f'}) {
        kinds[c] = kSoft;
    }
    kinds[static_cast<unsigned char>(',')] = kHard;
    kinds[static_cast<unsigned char>(';')] = kHard;
    kinds[static_cast<unsigned char>('\n')] = kLineEnd;
    return kinds;
}
constexpr std::array<std::uint8_t, 256> kByteKinds = MakeByteKinds();

std::uint8_t KindOf(char c) {
    return kByteKinds[static_cast<unsigned char>(c)];
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Names start the way words do: a letter, an underscore, `%` (as in sar's
// `%user`) or any byte of a multi-byte character. A digit does not, so
// `12:30:05` is a time, not a name.
bool IsNameStart(char c) {
    return IsLetter(c) || c == '_' || c == '%' || static_cast<unsigned char>(c) >= 0x80;
}

// A name is printable text: visible ASCII, or well-formed UTF-8 for the rest,
// so that binary garbage does not turn into traces named by its bytes.
bool IsPlausibleName(std::string_view name) {
    for (std::size_t i = 0; i < name.size();) {
        const auto b = static_cast<unsigned char>(name[i]);
        if (b < 0x80) {
            if (b <= 0x20 || b == 0x7F) {
                return false;
            }
            ++i;
            continue;
        }
        const std::size_t extra = b >= 0xF0   ? (b < 0xF5 ? 3 : 0)
                                  : b >= 0xE0 ? 2
                                  : b >= 0xC2 ? 1
                                              : 0;
        if (extra == 0 || i + extra >= name.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(name[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        // The second byte bounds what the first allows: no overlong forms
        // (E0 80..9F, F0 80..8F), no surrogates (ED A0..BF) and nothing beyond
        // U+10FFFF (F4 90..BF).
        const auto second = static_cast<unsigned char>(name[i + 1]);
        if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second >= 0xA0) ||
            (b == 0xF0 && second < 0x90) || (b == 0xF4 && second >= 0x90)) {
            return false;
        }
        i += 1 + extra;
    }
    return !name.empty();
}

// A unit stuck to a number starts with a letter, `%` or a multi-byte character
// and holds no digit, so `12.3ms` and `21°C` keep their number while
// `127.0.0.1`, `0x1F` and `56(84)` are not read as one.
bool IsUnit(std::string_view rest) {
    const char c = rest.front();
    if (!IsLetter(c) && c != '%' && static_cast<unsigned char>(c) < 0x80) {
        return false;
    }
    for (char r : rest) {
        if (IsDigit(r)) {
            return false;
        }
    }
    return true;
}

bool IsNanWord(std::string_view word) {
    if (!word.empty() && (word.front() == '-' || word.front() == '+')) {
        word.remove_prefix(1);
    }
    return word.size() == 3 && (word[0] | 0x20) == 'n' && (word[1] | 0x20) == 'a' &&
           (word[2] | 0x20) == 'n';
}

std::string_view Unquote(std::string_view token) {
    if (token.size() >= 2 && token.front() == '"' && token.back() == '"') {
        return token.substr(1, token.size() - 2);
    }
    return token;
}

// Position of the first `:` or `=` in a token, or npos.
std::size_t NameSeparator(std::string_view token) {
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (token[i] == ':' || token[i] == '=') {
            return i;
        }
    }
    return std::string_view::npos;
}

// A title over a group of columns, as vmstat prints them: a word with runs of
// dashes on either side (`---swap--`, `-----io----`).
bool IsDashedTitle(std::string_view token) {
    const std::size_t first = token.find_first_not_of('-');
    const std::size_t last = token.find_last_not_of('-');
    if (first == std::string_view::npos || (first == 0 && last + 1 == token.size())) {
        return false;
    }
    const std::string_view core = token.substr(first, last + 1 - first);
    return IsNameStart(core.front()) && IsPlausibleName(core);
}

// How many digits start `text`.
std::size_t DigitsAt(std::string_view text) {
    std::size_t count = 0;
    while (count < text.size() && IsDigit(text[count])) {
        ++count;
    }
    return count;
}

// Where the field after a token ending at `tokenEnd` starts: past the white
// space after it and one comma or semicolon at most.
std::size_t PastSeparator(std::string_view text, std::size_t tokenEnd) {
    std::size_t at = tokenEnd;
    while (at < text.size() && KindOf(text[at]) == kSoft) {
        ++at;
    }
    if (at < text.size() && KindOf(text[at]) == kHard) {
        ++at;
        while (at < text.size() && KindOf(text[at]) == kSoft) {
            ++at;
        }
    }
    return at;
}

// The line without a leading time of day (`14:05`, `14:05:09`, `02:05:09.25
// PM`), which labels the line as a leading `eth0:` does; the whole line when
// it starts with none.
std::string_view WithoutLeadingTime(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && KindOf(line[at]) == kSoft) {
        ++at;
    }
    const std::string_view text = line.substr(at);
    const std::size_t hours = DigitsAt(text);
    if (hours < 1 || hours > 2 || hours >= text.size() || text[hours] != ':') {
        return line;
    }
    std::size_t end = hours;
    for (int part = 0; part < 2 && end < text.size() && text[end] == ':'; ++part) {
        if (DigitsAt(text.substr(end + 1)) != 2) {
            return line;
        }
        end += 3;
    }
    if (end < text.size() && text[end] == '.') {
        const std::size_t fraction = DigitsAt(text.substr(end + 1));
        if (fraction == 0) {
            return line;
        }
        end += 1 + fraction;
    }
    if (end < text.size() && KindOf(text[end]) == kToken) {
        return line;
    }
    std::size_t next = PastSeparator(text, end);
    const std::string_view half = text.substr(next, 2);
    if (half.size() == 2 && ((half[0] | 0x20) == 'a' || (half[0] | 0x20) == 'p') &&
        (half[1] | 0x20) == 'm' && (next + 2 == text.size() || KindOf(text[next + 2]) != kToken)) {
        next = PastSeparator(text, next + 2);
    }
    return text.substr(next);
}

// Whether `fields` (the line past any leading time) starts with sar's
// `Average:`, the first field of the summary lines it prints at its end. sar
// prints the word in the C (and English) locales; other locales translate it,
// and their summary lines are read as rows with a leading label.
bool StartsWithAverageLabel(std::string_view fields) {
    constexpr std::string_view kLabel = "Average:";
    std::size_t at = 0;
    while (at < fields.size() && KindOf(fields[at]) == kSoft) {
        ++at;
    }
    const std::string_view text = fields.substr(at);
    return text.starts_with(kLabel) &&
           (text.size() == kLabel.size() || KindOf(text[kLabel.size()]) != kToken);
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The common case of a number, read without std::from_chars when that gives
// the same double: an optional minus, at most 15 digits with an optional
// point among them, and the field's end. The digits make an integer below
// 2^53 and the point a power of ten up to 10^15, both exact as doubles, so
// their quotient is the correctly rounded value, as from_chars gives it.
// Returns where the field ends and calls `number`, or null to leave the
// field to from_chars.
template <typename Number>
const char* ReadShortDecimal(const char* p, const char* end, Number&& number) {
    const bool negative = *p == '-';
    const char* q = negative ? p + 1 : p;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction = 0;
    while (q < end && IsDigit(*q)) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*q - '0');
        ++digits;
        ++q;
    }
    if (q < end && *q == '.') {
        ++q;
        while (q < end && IsDigit(*q)) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*q - '0');
            ++digits;
            ++fraction;
            ++q;
        }
    }
    if (digits == 0 || digits > 15 || (q < end && KindOf(*q) == kToken)) {
        return nullptr;
    }
    const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[fraction];
    number(negative ? -magnitude : magnitude);
    return q;
}

// Calls `number(double)` for each field that is a plain number (or `nan`) and
// `field(std::string_view)` for every other, an empty view for an empty field.
// Plain numbers, by far the most common fields, are read in the same pass that
// finds their end.
template <typename Number, typename Field>
void ForEachField(std::string_view line, Number&& number, Field&& field) {
    const char* p = line.data();
    const char* const end = p + line.size();
    int hard = 0;
    while (p < end && KindOf(*p) != kToken) {
        hard += KindOf(*p) == kHard;
        ++p;
    }
    // Before the first field, every comma stands for an empty field.
    for (int i = 0; i < hard; ++i) {
        field(std::string_view());
    }
    while (p < end) {
        const char* const start = p;
        bool read = false;
        if (const char* stop = ReadShortDecimal(p, end, number)) {
            p = stop;
            read = true;
        } else if (IsDigit(*p) || *p == '-' || *p == '.') {
            double value = 0.0;
            const auto [stop, error] = std::from_chars(p, end, value);
            if (error == std::errc() && (stop == end || KindOf(*stop) != kToken) &&
                !std::isinf(value)) {
                number(value);
                p = stop;
                read = true;
            }
        }
        if (!read) {
            while (p < end && KindOf(*p) == kToken) {
                ++p;
            }
            field(std::string_view(start, static_cast<std::size_t>(p - start)));
        }
        hard = 0;
        while (p < end && KindOf(*p) != kToken) {
            hard += KindOf(*p) == kHard;
            ++p;
        }
        // Between fields (and after the last) one comma only separates.
        for (int i = 1; i < hard; ++i) {
            field(std::string_view());
        }
    }
}

} // namespace

CLineParser::CLineParser()
    : m_nameHint(0), m_headerPossible(true), m_lastSkipped(false), m_lastHeader(false) {}

CLineParser::NumberKind CLineParser::ReadNumber(std::string_view token, double& value) {
    if (token.empty()) {
        value = kGap;
        return NumberKind::Gap;
    }
    const char* p = token.data();
    const char* const end = p + token.size();
    if (ReadShortDecimal(p, end, [&](double v) { value = v; }) == end) {
        return NumberKind::Number;
    }
    // std::from_chars takes a minus sign but not a plus.
    const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
    if (*p == '+') {
        p = digits;
    }
    const bool startsLikeNumber =
        digits < end &&
        (IsDigit(*digits) || (*digits == '.' && digits + 1 < end && IsDigit(digits[1])));
    if (!startsLikeNumber) {
        if (IsNanWord(token)) {
            value = kGap;
            return NumberKind::Gap;
        }
        return NumberKind::NotNumber;
    }
    const auto [stop, error] = std::from_chars(p, end, value);
    if (error != std::errc() || !std::isfinite(value)) {
        return NumberKind::NotNumber;
    }
    if (stop != end && !IsUnit(std::string_view(stop, static_cast<std::size_t>(end - stop)))) {
        return NumberKind::NotNumber;
    }
    return NumberKind::Number;
}

int CLineParser::AddTrace(std::string name, int column) {
    if (m_traces.size() >= static_cast<std::size_t>(kMaxTraces)) {
        return -1;
    }
    m_traces.push_back(PlotTraceInfo{std::move(name), column});
    return static_cast<int>(m_traces.size()) - 1;
}

int CLineParser::TraceForColumn(int column) {
    const auto index = static_cast<std::size_t>(column - 1);
    if (index < m_columnTrace.size() && m_columnTrace[index] >= 0) [[likely]] {
        return m_columnTrace[index];
    }
    return AddColumnTrace(column);
}

int* CLineParser::ColumnSlot(int column) {
    const auto index = static_cast<std::size_t>(column - 1);
    if (index >= static_cast<std::size_t>(kMaxTraces)) {
        return nullptr;
    }
    if (index >= m_columnTrace.size()) {
        m_columnTrace.resize(index + 1, -1);
    }
    return &m_columnTrace[index];
}

int CLineParser::AddColumnTrace(int column) {
    int* const slot = ColumnSlot(column);
    if (!slot) {
        return -1;
    }
    if (*slot < 0) {
        *slot = AddTrace(std::to_string(column), column);
    }
    return *slot;
}

int CLineParser::TraceForName(std::string_view name) {
    // Fields come in the same order line after line, so the search starts
    // just past the trace the previous name found.
    const int count = static_cast<int>(m_traces.size());
    int i = m_nameHint < count ? m_nameHint : 0;
    for (int k = 0; k < count; ++k, i = i + 1 < count ? i + 1 : 0) {
        if (m_traces[static_cast<std::size_t>(i)].name == name) {
            m_nameHint = i + 1;
            return i;
        }
    }
    m_nameHint = 0;
    return AddTrace(std::string(name), 0);
}

void CLineParser::TakeAsHeader(std::string_view line) {
    int column = 0;
    ForEachField(
        line, [&](double) { ++column; },
        [&](std::string_view token) {
            ++column;
            m_headerNames.emplace_back(Unquote(token));
            if (int* const slot = ColumnSlot(column)) {
                *slot = AddTrace(m_headerNames.back(), column);
            }
        });
}

bool CLineParser::RepeatsHeader(std::string_view line) const {
    std::size_t field = 0;
    bool same = !m_headerNames.empty();
    ForEachField(
        line, [&](double) { same = false; },
        [&](std::string_view token) {
            same = same && field < m_headerNames.size() && m_headerNames[field] == Unquote(token);
            ++field;
        });
    return same && field == m_headerNames.size();
}

CLineParser::FieldKind CLineParser::ClassifyField(std::string_view field, bool first, int& column) {
    const std::string_view token = Unquote(field);
    const std::size_t split = NameSeparator(token);
    if (split != std::string_view::npos && split > 0 && IsNameStart(token[0]) &&
        IsPlausibleName(token.substr(0, split))) {
        const std::string_view name = token.substr(0, split);
        const std::string_view valueText = token.substr(split + 1);
        const bool colon = token[split] == ':';
        if (valueText.empty() && colon) {
            if (first) {
                return FieldKind::Label; // `eth0:` names nothing
            }
            ++column; // `127.0.0.1:` and the like: a word
            return FieldKind::ColonWord;
        }
        double value = 0.0;
        if (ReadNumber(valueText, value) == NumberKind::NotNumber) {
            return FieldKind::NamedOther;
        }
        m_namedValues.push_back(NamedValue{name, value});
        return first && colon && !std::isnan(value) ? FieldKind::LabelNumber : FieldKind::Named;
    }
    ++column;
    double value = 0.0;
    if (ReadNumber(token, value) == NumberKind::NotNumber) {
        if (!token.empty() && IsNameStart(token[0]) && IsPlausibleName(token)) {
            return FieldKind::Word;
        }
        return IsDashedTitle(token) ? FieldKind::Title : FieldKind::Other;
    }
    m_columnValues.push_back(ColumnValue{column, value});
    return FieldKind::Number;
}

CLineParser::FieldTally CLineParser::ClassifyFields(std::string_view line) {
    FieldTally tally{};
    int column = 0;
    const auto count = [&](FieldKind kind) {
        ++tally[static_cast<std::size_t>(kind)];
        ++tally[kFieldTotal];
    };
    ForEachField(
        line,
        [&](double value) {
            m_columnValues.push_back(ColumnValue{++column, value});
            count(FieldKind::Number);
        },
        [&](std::string_view field) {
            count(ClassifyField(field, tally[kFieldTotal] == 0, column));
        });
    return tally;
}

CLineParser::LineRule CLineParser::ChooseRule(const FieldTally& tally) const {
    const auto of = [&](FieldKind kind) { return tally[static_cast<std::size_t>(kind)]; };
    if (tally[kFieldTotal] == 0) {
        return LineRule::Nothing;
    }
    const int words = of(FieldKind::Word);
    if (words == tally[kFieldTotal]) {
        // A line of names: the header while no line has had a reading, and
        // the same header again later (as vmstat repeats its own).
        if (m_headerPossible) {
            return LineRule::Header;
        }
        if (m_lineRepeatsHeader) {
            return LineRule::Titles;
        }
    }
    if (of(FieldKind::Title) > 0 && words + of(FieldKind::Title) == tally[kFieldTotal]) {
        return LineRule::Titles; // titles over groups of columns name none of them
    }
    const int named = of(FieldKind::Named) + of(FieldKind::NamedOther) + of(FieldKind::LabelNumber);
    if (named == 1 && of(FieldKind::LabelNumber) == 1 && !m_columnValues.empty()) {
        // `eth0:12345 678 ...`: a leading label whose first number touches it,
        // as /proc/net/dev prints once the counter is wide enough.
        return LineRule::LabelledColumns;
    }
    return named > 0 ? LineRule::Named : LineRule::Columns;
}

void CLineParser::OnNumber(std::string_view name, double value) {
    const int trace = TraceForName(name);
    if (trace < 0) {
        m_jsonBeyondLimit = true;
        return;
    }
    m_readings.push_back(PlotReading{trace, value});
}

std::span<const PlotReading> CLineParser::ParseJson(std::string_view line) {
    m_jsonBeyondLimit = false;
    if (!m_json.Read(line, *this)) {
        m_lastSkipped = true;
        return {};
    }
    m_lastSkipped = m_json.SkippedCount() > 0 || m_jsonBeyondLimit;
    m_headerPossible = m_headerPossible && m_readings.empty();
    return m_readings;
}

bool CLineParser::ReadKnownColumns(std::string_view line) {
    // Such a line reads as the general rules would read it: all its fields
    // are numbers, so it has no name, label, word or time of day, and its
    // numbers are columns. Checked field by field before anything is kept.
    const char* p = line.data();
    const char* const end = p + line.size();
    while (p < end && KindOf(*p) == kSoft) {
        ++p;
    }
    m_readings.clear();
    const std::size_t known = m_columnTrace.size();
    std::size_t column = 0;
    while (p < end) {
        if (column == known || m_columnTrace[column] < 0) {
            m_readings.clear();
            return false;
        }
        double value = 0.0;
        const char* const stop = ReadShortDecimal(p, end, [&](double v) { value = v; });
        if (stop == nullptr || (stop < end && KindOf(*stop) != kSoft)) {
            m_readings.clear();
            return false;
        }
        m_readings.push_back(PlotReading{m_columnTrace[column++], value});
        p = stop;
        while (p < end && KindOf(*p) == kSoft) {
            ++p;
        }
    }
    if (m_readings.empty()) {
        return false; // a blank line
    }
    m_lineRepeatsHeader = false;
    m_headerPossible = false;
    return true;
}

std::size_t CLineParser::ReadPlainRows(std::string_view text, std::span<const int> targetOfColumn,
                                       double* cells, std::size_t stride, std::size_t maxRows,
                                       std::size_t maxLine, std::size_t& used) {
    // Each line checked as ReadKnownColumns checks one, with its end-of-line
    // ending its last field, so the lines are found in the same pass.
    used = 0;
    const std::size_t columns = targetOfColumn.size();
    if (columns == 0 || columns > m_columnTrace.size()) {
        return 0;
    }
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* line = begin;
    std::size_t rows = 0;
    while (rows < maxRows && line < end) {
        const char* p = line;
        double* const row = cells + rows;
        std::size_t column = 0;
        for (;;) {
            while (p < end && KindOf(*p) == kSoft) {
                ++p;
            }
            if (p == end || *p == '\n') {
                break;
            }
            if (column == columns) {
                p = end; // more fields than columns
                break;
            }
            double* const cell = row + static_cast<std::size_t>(targetOfColumn[column++]) * stride;
            const char* const stop = ReadShortDecimal(p, end, [&](double v) { *cell = v; });
            if (stop == nullptr || stop == end ||
                (KindOf(*stop) != kSoft && KindOf(*stop) != kLineEnd)) {
                p = end;
                break;
            }
            p = stop;
        }
        if (p == end || column != columns || static_cast<std::size_t>(p - line) > maxLine) {
            break; // not a whole plain line, or one to be cut: left to the caller
        }
        ++rows;
        line = p + 1;
    }
    if (rows > 0) {
        m_lastSkipped = false;
        m_lastHeader = false;
        m_lineRepeatsHeader = false;
        m_headerPossible = false;
    }
    used = static_cast<std::size_t>(line - begin);
    return rows;
}

std::span<const PlotReading> CLineParser::ParseInGeneral(std::string_view line, bool cut) {
    m_readings.clear();
    m_columnValues.clear();
    m_namedValues.clear();
    m_lastSkipped = false;
    m_lastHeader = false;
    if (cut) {
        // The last field may be the front of a longer number: drop it.
        std::size_t keep = line.size();
        while (keep > 0 && KindOf(line[keep - 1]) == kToken) {
            --keep;
        }
        line = line.substr(0, keep);
    }

    const std::size_t start = line.find_first_not_of(" \t");
    if (start != std::string_view::npos && line[start] == '{') {
        return ParseJson(line.substr(start));
    }
    // A leading time of day is a label, unless a header named it as a column.
    const std::string_view fields = m_timeIsColumn ? line : WithoutLeadingTime(line);
    if (fields.size() != line.size()) {
        m_timeLabelsLines = true;
    } else if (m_timeLabelsLines && StartsWithAverageLabel(fields)) {
        // Among lines labelled by their time, as sar prints them, `Average:`
        // starts a summary of what came before, not a reading of its own.
        return {};
    }
    const FieldTally tally = ClassifyFields(fields);
    const auto of = [&](FieldKind kind) { return tally[static_cast<std::size_t>(kind)]; };
    m_lineRepeatsHeader = !m_headerPossible && tally[kFieldTotal] > 0 &&
                          of(FieldKind::Word) == tally[kFieldTotal] && RepeatsHeader(fields);
    const LineRule rule = ChooseRule(tally);
    if (rule == LineRule::Nothing) {
        return {};
    }
    if (rule == LineRule::Header || rule == LineRule::Titles) {
        if (rule == LineRule::Header) {
            m_headerPossible = false;
            m_timeIsColumn = fields.size() == line.size();
            TakeAsHeader(fields);
        }
        m_lastHeader = true;
        return {};
    }
    const bool unreadWord = of(FieldKind::Word) + of(FieldKind::Other) + of(FieldKind::Title) +
                                of(FieldKind::ColonWord) >
                            0;
    // A reading for a trace beyond the parser's limit is skipped.
    bool beyondLimit = false;
    const auto emit = [&](int trace, double value) {
        if (trace < 0) {
            beyondLimit = true;
            return;
        }
        m_readings.push_back(PlotReading{trace, value});
    };
    switch (rule) {
    case LineRule::LabelledColumns:
        emit(TraceForColumn(1), m_namedValues.front().value);
        for (const ColumnValue& cv : m_columnValues) {
            emit(TraceForColumn(cv.column + 1), cv.value);
        }
        m_lastSkipped = unreadWord;
        break;
    case LineRule::Named:
        for (const NamedValue& nv : m_namedValues) {
            emit(TraceForName(nv.name), nv.value);
        }
        m_lastSkipped = of(FieldKind::NamedOther) > 0;
        break;
    default:
        for (const ColumnValue& cv : m_columnValues) {
            emit(TraceForColumn(cv.column), cv.value);
        }
        m_lastSkipped = unreadWord;
        break;
    }
    m_lastSkipped = m_lastSkipped || beyondLimit;
    // A header comes before the data: the first line that reads something
    // ends the chance of one. Lines before it (a banner such as sar's, a
    // blank) read nothing and leave it open.
    m_headerPossible = m_headerPossible && m_readings.empty();
    return m_readings;
}
