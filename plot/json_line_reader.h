#pragma once
// CJsonLineReader: reads a line that holds one JSON object (as programs that
// log JSON lines print them) into named numbers: one per number in it, named
// by its key, nested keys joined with `.` and array elements as `name[i]`
// (`{"cpu":{"user":3},"load":[1,2]}` gives cpu.user, load[0] and load[1]).
// Strings, booleans and nulls name nothing and are counted as skipped. The
// parsing is simdjson's; once the longest line and the most values have been
// met, reading a line allocates nothing.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class CJsonLineReader {
public:
    // Hears each number of a line, in the order they come; the name is valid
    // for the call only.
    class CNumberSink {
    public:
        virtual ~CNumberSink() = default;
        virtual void OnNumber(std::string_view name, double value) = 0;
    };

    CJsonLineReader();
    ~CJsonLineReader();
    CJsonLineReader(const CJsonLineReader&) = delete;
    CJsonLineReader& operator=(const CJsonLineReader&) = delete;

    // Reads `line` as one JSON object and hands its numbers to `sink`. False
    // when it is not valid JSON or not an object: then `sink` heard nothing
    // (the whole line is checked before the first number is handed on).
    bool Read(std::string_view line, CNumberSink& sink);

    // The values of the last line that were not numbers (or whose names
    // cannot name a trace), skipped.
    int SkippedCount() const { return m_skipped; }

private:
    struct Parser; // simdjson's, kept out of this header
    struct Walker;

    std::unique_ptr<Parser> m_parser;
    std::string m_path; // room for the names of a line's values
    int m_skipped = 0;
};
