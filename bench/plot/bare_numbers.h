#pragma once
// CBareNumbers: the least work reading the numbers of a stream takes, the
// bound the plotter's input is measured against: chunks of any size, a
// number split between chunks joined again (as lines are by the program's
// splitter), and every number parsed with std::from_chars, no more.

#include <charconv>
#include <string>

class CBareNumbers {
public:
    // Takes the next chunk of the stream.
    void Feed(const char* begin, const char* end) {
        const char* lastNewline = end;
        while (lastNewline > begin && lastNewline[-1] != '\n') {
            --lastNewline;
        }
        if (lastNewline == begin) {
            m_carry.append(begin, end);
            return;
        }
        m_carry.append(begin, lastNewline);
        Parse(m_carry.data(), m_carry.data() + m_carry.size());
        m_carry.assign(lastNewline, end);
    }

    // The end of the stream: the last line, without its newline.
    void Finish() {
        Parse(m_carry.data(), m_carry.data() + m_carry.size());
        m_carry.clear();
    }

    long long GetCount() const { return m_count; }
    double GetSum() const { return m_sum; }

private:
    void Parse(const char* p, const char* end) {
        while (p < end) {
            while (p < end && (*p == ' ' || *p == '\n')) {
                ++p;
            }
            double value = 0.0;
            const auto result = std::from_chars(p, end, value);
            if (result.ptr != p) {
                m_sum += value;
                ++m_count;
                p = result.ptr;
            } else {
                ++p;
            }
        }
    }

    std::string m_carry;
    double m_sum = 0.0;
    long long m_count = 0;
};
