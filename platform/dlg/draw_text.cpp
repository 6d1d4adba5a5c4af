/*
 * Lays text out in a rectangle and either draws it or measures it. DrawTextA checks its pointers
 * and hands a sized view to draw_text, which strips the mnemonic prefixes, cuts the remaining text
 * into lines and then takes one of two ways out. With DT_CALCRECT it writes the extent into the
 * caller's rectangle and returns; otherwise it places and draws line after line. Lines are byte
 * ranges into the stripped text, so the mnemonic's offset can be compared with them directly.
 */
#include "platform/dlg/draw_text.h"

#include "platform/core/win_constants.h"
#include "platform/dlg/mnemonic.h"
#include "platform/gfx/gdi.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace quendrel::dlg {

namespace {

// A byte range of the stripped text, without its line break; length 0 is a blank line that still
// takes up height.
struct Line {
    std::size_t start = 0;
    std::size_t length = 0;
};

int text_width(HDC dc, std::string_view text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// Greedy wrapping at spaces; a word wider than the line stands alone (and is
// clipped by the surface), as the original does without DT_WORD_ELLIPSIS.
void wrap_paragraph(HDC dc, std::string_view text, std::size_t base, int width,
                    std::vector<Line>& lines) {
    // `base` is where the paragraph starts in the whole text, so the lines pushed here count from
    // there and not from the paragraph.
    std::size_t lineStart = 0;
    std::size_t pos = 0;
    if (text.empty()) {
        lines.push_back({base, 0});
        return;
    }
    while (lineStart < text.size()) {
        std::size_t lastFit = std::string_view::npos; // end of the last word that fits
        pos = lineStart;
        while (pos < text.size()) {
            std::size_t wordEnd = text.find(' ', pos);
            if (wordEnd == std::string_view::npos) {
                wordEnd = text.size();
            }
            // The width test counts only once a word has been accepted, so the first pass always
            // moves `pos` on and the outer loop ends even at width 0. With room for "aa bb", the
            // text "aa bb cc" accepts ends 2 and 5, breaks at 8, yields the range 0 to 5 and goes
            // on at 6.
            if (text_width(dc, text.substr(lineStart, wordEnd - lineStart)) > width &&
                lastFit != std::string_view::npos) {
                break;
            }
            lastFit = wordEnd;
            pos = wordEnd;
            while (pos < text.size() && text[pos] == ' ') {
                ++pos;
            }
        }
        // The line ends at the last accepted word while the next starts at `pos`, so the spaces at
        // a break belong to neither and do not disturb centring or right alignment.
        lines.push_back({base + lineStart, lastFit - lineStart});
        lineStart = pos;
    }
}

} // namespace

int draw_text(HDC dc, std::string_view text, RECT& rect, UINT format) {
    const bool prefix = (format & DT_NOPREFIX) == 0;
    const MnemonicText parsed = parse_mnemonic(text, prefix);
    const std::string& shown = parsed.display;
    // DT_HIDEPREFIX still removes the prefixes; it just leaves nothing to underline.
    const int underline = (format & DT_HIDEPREFIX) ? -1 : parsed.underline;

    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const int lineHeight = std::max<LONG>(1, tm.tmHeight);
    const int width = rect.right - rect.left;

    std::vector<Line> lines;
    if (format & DT_SINGLELINE) {
        lines.push_back({0, shown.size()});
    } else {
        std::size_t start = 0;
        // Runs once more after the last '\n', so empty text gives one blank line and a final '\n'
        // adds one. "a\r\nb" gives the ranges {0, 1} and {3, 1}: the '\r' is cut from the length
        // and the '\n' is stepped over.
        for (;;) {
            std::size_t end = shown.find('\n', start);
            const std::size_t stop = end == std::string::npos ? shown.size() : end;
            std::size_t length = stop - start;
            if (length > 0 && shown[start + length - 1] == '\r') {
                --length;
            }
            std::string_view paragraph(shown.data() + start, length);
            if (format & DT_WORDBREAK) {
                wrap_paragraph(dc, paragraph, start, width, lines);
            } else {
                lines.push_back({start, length});
            }
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
    }

    const int totalHeight = lineHeight * static_cast<int>(lines.size());
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const auto& line : lines) {
            // A single word wider than the rectangle can make the measured extent wider than the
            // rectangle passed in.
            widest = std::max(
                widest, text_width(dc, std::string_view(shown).substr(line.start, line.length)));
        }
        rect.right = rect.left + widest;
        rect.bottom = rect.top + totalHeight;
        return totalHeight;
    }

    int y = rect.top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) {
            // A 13 pixel line in an 18 pixel rectangle starts (18 - 13) / 2 = 2 pixels down.
            y = rect.top + (rect.bottom - rect.top - lineHeight) / 2;
        } else if (format & DT_BOTTOM) {
            y = rect.bottom - lineHeight;
        }
    }

    // x and y below are top-left corners, so the surface's own alignment is set aside and put back
    // at the end.
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
    for (const auto& line : lines) {
        const std::string_view content = std::string_view(shown).substr(line.start, line.length);
        const int lineWidth = text_width(dc, content);
        int x = rect.left;
        if (format & DT_CENTER) {
            x = rect.left + (width - lineWidth) / 2;
        } else if (format & DT_RIGHT) {
            x = rect.right - lineWidth;
        }
        TextOutA(dc, x, y, content.data(), static_cast<int>(content.size()));
        // The offset falls in at most one line, and in none if wrapping dropped that character.
        if (underline >= 0 && static_cast<std::size_t>(underline) >= line.start &&
            static_cast<std::size_t>(underline) < line.start + line.length) {
            const std::size_t offset = static_cast<std::size_t>(underline) - line.start;
            // One character, however many bytes its UTF-8 form takes.
            std::size_t charEnd = offset + 1;
            // Continuation bytes have the form 10xxxxxx. For C3 A9 the second byte masks to 0x80,
            // so charEnd becomes offset + 2 and the character is not measured in halves.
            while (charEnd < content.size() &&
                   (static_cast<unsigned char>(content[charEnd]) & 0xC0) == 0x80) {
                ++charEnd;
            }
            const int x0 = x + text_width(dc, content.substr(0, offset));
            const int x1 = x + text_width(dc, content.substr(0, charEnd));
            const int uy = y + tm.tmAscent + 1;
            HPEN pen = CreatePen(PS_SOLID, 0, GetTextColor(dc));
            HPEN oldPen = SelectObject(dc, pen);
            POINT oldPos{};
            MoveToEx(dc, x0, uy, &oldPos);
            LineTo(dc, x1, uy);
            MoveToEx(dc, oldPos.x, oldPos.y, nullptr);
            // The pen has to leave the surface before it is deleted.
            SelectObject(dc, oldPen);
            DeleteObject(pen);
        }
        y += lineHeight;
    }
    SetTextAlign(dc, oldAlign);
    return totalHeight;
}

} // namespace quendrel::dlg

int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format) {
    if (!text || !rect) {
        return 0;
    }
    // Any negative length, not just -1, measures up to the terminator.
    const std::size_t size = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    return quendrel::dlg::draw_text(dc, std::string_view(text, size), *rect, format);
}
