#include "platform/dlg/draw_text.h"

#include "platform/core/win_constants.h"
#include "platform/dlg/mnemonic.h"
#include "platform/gfx/gdi.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace quendrel::dlg {

namespace {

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
    std::size_t line_start = 0;
    std::size_t pos = 0;
    if (text.empty()) {
        lines.push_back({base, 0});
        return;
    }
    while (line_start < text.size()) {
        std::size_t last_fit = std::string_view::npos; // end of the last word that fits
        pos = line_start;
        while (pos < text.size()) {
            std::size_t word_end = text.find(' ', pos);
            if (word_end == std::string_view::npos) {
                word_end = text.size();
            }
            if (text_width(dc, text.substr(line_start, word_end - line_start)) > width &&
                last_fit != std::string_view::npos) {
                break;
            }
            last_fit = word_end;
            pos = word_end;
            while (pos < text.size() && text[pos] == ' ') {
                ++pos;
            }
        }
        lines.push_back({base + line_start, last_fit - line_start});
        line_start = pos;
    }
}

} // namespace

int draw_text(HDC dc, std::string_view text, RECT& rect, UINT format) {
    const bool prefix = (format & DT_NOPREFIX) == 0;
    const MnemonicText parsed = parse_mnemonic(text, prefix);
    const std::string& shown = parsed.display;
    const int underline = (format & DT_HIDEPREFIX) ? -1 : parsed.underline;

    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const int line_height = std::max<LONG>(1, tm.tmHeight);
    const int width = rect.right - rect.left;

    std::vector<Line> lines;
    if (format & DT_SINGLELINE) {
        lines.push_back({0, shown.size()});
    } else {
        std::size_t start = 0;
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

    const int total_height = line_height * static_cast<int>(lines.size());
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const auto& line : lines) {
            widest = std::max(
                widest, text_width(dc, std::string_view(shown).substr(line.start, line.length)));
        }
        rect.right = rect.left + widest;
        rect.bottom = rect.top + total_height;
        return total_height;
    }

    int y = rect.top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) {
            y = rect.top + (rect.bottom - rect.top - line_height) / 2;
        } else if (format & DT_BOTTOM) {
            y = rect.bottom - line_height;
        }
    }

    const UINT old_align = SetTextAlign(dc, TA_LEFT | TA_TOP);
    for (const auto& line : lines) {
        const std::string_view content = std::string_view(shown).substr(line.start, line.length);
        const int line_width = text_width(dc, content);
        int x = rect.left;
        if (format & DT_CENTER) {
            x = rect.left + (width - line_width) / 2;
        } else if (format & DT_RIGHT) {
            x = rect.right - line_width;
        }
        TextOutA(dc, x, y, content.data(), static_cast<int>(content.size()));
        if (underline >= 0 && static_cast<std::size_t>(underline) >= line.start &&
            static_cast<std::size_t>(underline) < line.start + line.length) {
            const std::size_t offset = static_cast<std::size_t>(underline) - line.start;
            // One character, however many bytes its UTF-8 form takes.
            std::size_t char_end = offset + 1;
            while (char_end < content.size() &&
                   (static_cast<unsigned char>(content[char_end]) & 0xC0) == 0x80) {
                ++char_end;
            }
            const int x0 = x + text_width(dc, content.substr(0, offset));
            const int x1 = x + text_width(dc, content.substr(0, char_end));
            const int uy = y + tm.tmAscent + 1;
            HPEN pen = CreatePen(PS_SOLID, 0, GetTextColor(dc));
            HPEN old_pen = SelectObject(dc, pen);
            POINT old_pos{};
            MoveToEx(dc, x0, uy, &old_pos);
            LineTo(dc, x1, uy);
            MoveToEx(dc, old_pos.x, old_pos.y, nullptr);
            SelectObject(dc, old_pen);
            DeleteObject(pen);
        }
        y += line_height;
    }
    SetTextAlign(dc, old_align);
    return total_height;
}

} // namespace quendrel::dlg

int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format) {
    if (!text || !rect) {
        return 0;
    }
    const std::size_t size = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    return quendrel::dlg::draw_text(dc, std::string_view(text, size), *rect, format);
}
