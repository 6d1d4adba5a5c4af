#pragma once
// CLineSplitter: cuts a stream of bytes, read in chunks of any size, into
// lines. A line wholly inside a chunk is handed on where it lies; only a line
// split across chunks is copied, into a buffer made once. A line longer than
// the limit is handed on cut at the limit (marked so) as soon as the limit is
// reached, and the rest of it up to its end-of-line is dropped, so a 10 MB
// line or binary garbage with no newline costs no more memory than any other.

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

class CLineSplitter {
public:
    static constexpr std::size_t kDefaultMaxLine = 64 * 1024;

    explicit CLineSplitter(std::size_t maxLine = kDefaultMaxLine) : m_maxLine(maxLine) {
        m_carry.reserve(maxLine);
    }

    // Hands every line completed by `bytes` to `line(std::string_view, bool cut)`,
    // without its end-of-line.
    template <typename Line> void Feed(std::string_view bytes, Line&& line) {
        Feed(
            bytes, [](std::string_view) { return std::size_t{0}; }, line);
    }

    // The same, but the whole lines at the front of what is left (with their
    // end-of-lines) are first offered to `lines(std::string_view)`, which
    // returns how many bytes of them, whole lines, it took; the line after
    // those goes to `line`, and the rest is offered again. A consumer that
    // reads many lines at once takes them without a call for each.
    template <typename Lines, typename Line>
    void Feed(std::string_view bytes, Lines&& lines, Line&& line) {
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        while (p < end) {
            if (m_carry.empty() && !m_discarding) {
                p += lines(std::string_view(p, static_cast<std::size_t>(end - p)));
                if (p == end) {
                    return;
                }
            }
            const auto* newline =
                static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (m_discarding) {
                if (!newline) {
                    return;
                }
                m_discarding = false;
                p = newline + 1;
                continue;
            }
            const char* const stop = newline ? newline : end;
            const std::string_view piece(p, static_cast<std::size_t>(stop - p));
            const std::size_t room = m_maxLine - m_carry.size();
            if (piece.size() > room) {
                // Too long: hand on what fits now and drop the rest of the line.
                if (m_carry.empty()) {
                    line(piece.substr(0, room), true);
                } else {
                    m_carry.append(piece.substr(0, room));
                    line(std::string_view(m_carry), true);
                    m_carry.clear();
                }
                m_discarding = !newline;
            } else if (newline) {
                if (m_carry.empty()) {
                    line(piece, false);
                } else {
                    m_carry.append(piece);
                    line(std::string_view(m_carry), false);
                    m_carry.clear();
                }
            } else {
                m_carry.append(piece);
            }
            if (!newline) {
                return;
            }
            p = newline + 1;
        }
    }

    // End of input: a last line without an end-of-line is a line too.
    template <typename Line> void Finish(Line&& line) {
        if (!m_carry.empty()) {
            line(std::string_view(m_carry), false);
            m_carry.clear();
        }
        m_discarding = false;
    }

private:
    std::size_t m_maxLine;
    std::string m_carry;
    bool m_discarding = false;
};
