// Keeping what the chart shows: the picture as a PNG file, the history as CSV.

#include "chart/strip_chart_state.h"
#include "platform/afx/afx_ui_thread.h"
#include "platform/gfx/png_io.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A field as CSV has it: quoted, with quotes doubled, when it holds a comma,
// a quote or a line break.
std::string CsvField(const CString& text) {
    const std::string& plain = text.str();
    if (plain.find_first_of(",\"\r\n") == std::string::npos) {
        return plain;
    }
    std::string quoted = "\"";
    for (char c : plain) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// The shortest text that reads back as the same double, with a point whatever
// the locale; a NaN is an empty field.
void AppendNumber(std::string& line, double value) {
    if (std::isnan(value)) {
        return;
    }
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    line.append(digits, result.ptr);
}

} // namespace

void CStripChartCtrl::ComposeInto(CDC& target, int x, int y) const {
    CDC* scale = const_cast<CDC*>(&m_state->m_scaleImage.GetDC());
    CDC* trace = const_cast<CDC*>(&m_state->m_traceImage.GetDC());
    const CSize size = m_state->m_scaleImage.GetSize();
    target.BitBlt(x, y, size.cx, size.cy, scale, 0, 0, SRCCOPY);
    target.BitBlt(x, y, size.cx, size.cy, trace, 0, 0, SRCPAINT);
}

BOOL CStripChartCtrl::SaveImage(LPCSTR pngPath) const {
    AFX_UI_THREAD_OR_RETURN("CStripChartCtrl::SaveImage", FALSE);
    const CStripChartCtrl* self = this;
    return SaveStackedImage(pngPath, &self, 1);
}

BOOL CStripChartCtrl::SaveStackedImage(LPCSTR pngPath, const CStripChartCtrl* const* charts,
                                       int count) {
    AFX_UI_THREAD_OR_RETURN("CStripChartCtrl::SaveStackedImage", FALSE);
    if (pngPath == nullptr || charts == nullptr || count <= 0) {
        return FALSE;
    }
    int width = 0;
    int height = 0;
    for (int i = 0; i < count; ++i) {
        const CStripChartCtrl* chart = charts[i];
        if (chart == nullptr || !chart->m_state->m_scaleImage.IsReady() ||
            !chart->m_state->m_traceImage.IsReady()) {
            return FALSE;
        }
        width = std::max(width, chart->m_state->m_scaleImage.GetSize().cx);
        height = quendrel::core::saturate(std::int64_t{height} +
                                          chart->m_state->m_scaleImage.GetSize().cy);
    }
    // Composed as the paint composes it, one chart under the other.
    const HDC reference = charts[0]->m_state->m_scaleImage.GetSafeHdc();
    CMemoryImage composed;
    if (!composed.Create(reference, width, height)) {
        return FALSE;
    }
    composed.GetDC().FillSolidRect(0, 0, width, height, RGB(0, 0, 0));
    int top = 0;
    for (int i = 0; i < count; ++i) {
        charts[i]->ComposeInto(composed.GetDC(), 0, top);
        top += charts[i]->m_state->m_scaleImage.GetSize().cy;
    }
    return quendrel::gfx::write_png(composed.GetSafeHdc(), pngPath) ? TRUE : FALSE;
}

BOOL CStripChartCtrl::ExportHistory(LPCSTR csvPath) const {
    AFX_UI_THREAD_OR_RETURN("CStripChartCtrl::ExportHistory", FALSE);
    if (csvPath == nullptr) {
        return FALSE;
    }
    File file(std::fopen(csvPath, "wb"));
    if (!file) {
        return FALSE;
    }
    const int traces = GetTraceCount();
    std::string line;
    for (int t = 0; t < traces; ++t) {
        if (t > 0) {
            line += ',';
        }
        line += CsvField(GetTraceName(t));
        if (m_state->m_history.HasEnvelope(t)) {
            line += ',';
            line += CsvField(GetTraceName(t) + "_min");
            line += ',';
            line += CsvField(GetTraceName(t) + "_max");
        }
    }
    line += "\n";
    bool written = std::fputs(line.c_str(), file.get()) >= 0;
    for (std::uint64_t s = m_state->m_history.GetFirst();
         written && s < m_state->m_history.GetAppendedCount(); ++s) {
        line.clear();
        for (int t = 0; t < traces; ++t) {
            if (t > 0) {
                line += ',';
            }
            AppendNumber(line, m_state->m_history.GetValue(t, s));
            if (m_state->m_history.HasEnvelope(t)) {
                line += ',';
                AppendNumber(line, m_state->m_history.GetMin(t, s));
                line += ',';
                AppendNumber(line, m_state->m_history.GetMax(t, s));
            }
        }
        line += '\n';
        written = std::fputs(line.c_str(), file.get()) >= 0;
    }
    const bool closed = std::fclose(file.release()) == 0;
    return written && closed ? TRUE : FALSE;
}
