// Keeping what the chart shows: the picture as a PNG file, the history as CSV.

#include "chart/strip_chart_ctrl.h"
#include "platform/gfx/png_io.h"

#include <charconv>
#include <cmath>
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

BOOL CStripChartCtrl::SaveImage(LPCSTR pngPath) const {
    if (pngPath == nullptr || !m_scaleDC.GetSafeHdc() || !m_traceDC.GetSafeHdc()) {
        return FALSE;
    }
    // Composed as the paint composes it.
    CDC composed;
    composed.Attach(::CreateCompatibleDC(m_scaleDC.GetSafeHdc()));
    CBitmap image;
    image.Attach(::CreateCompatibleBitmap(m_scaleDC.GetSafeHdc(), m_imageSize.cx, m_imageSize.cy));
    CBitmap* previousBitmap = composed.SelectObject(&image);
    BOOL saved = FALSE;
    if (composed.GetSafeHdc() && image.GetSafeHandle()) {
        CDC* scale = const_cast<CDC*>(&m_scaleDC);
        CDC* trace = const_cast<CDC*>(&m_traceDC);
        composed.BitBlt(0, 0, m_imageSize.cx, m_imageSize.cy, scale, 0, 0, SRCCOPY);
        composed.BitBlt(0, 0, m_imageSize.cx, m_imageSize.cy, trace, 0, 0, SRCPAINT);
        saved = quendrel::gfx::write_png(composed.GetSafeHdc(), pngPath) ? TRUE : FALSE;
    }
    composed.SelectObject(previousBitmap);
    image.DeleteObject();
    composed.DeleteDC();
    return saved;
}

BOOL CStripChartCtrl::ExportHistory(LPCSTR csvPath) const {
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
        if (m_history.HasEnvelope(t)) {
            line += ',';
            line += CsvField(GetTraceName(t) + "_min");
            line += ',';
            line += CsvField(GetTraceName(t) + "_max");
        }
    }
    line += "\n";
    bool written = std::fputs(line.c_str(), file.get()) >= 0;
    for (std::uint64_t s = m_history.GetFirst(); written && s < m_history.GetTotal(); ++s) {
        line.clear();
        for (int t = 0; t < traces; ++t) {
            if (t > 0) {
                line += ',';
            }
            AppendNumber(line, m_history.GetValue(t, s));
            if (m_history.HasEnvelope(t)) {
                line += ',';
                AppendNumber(line, m_history.GetMin(t, s));
                line += ',';
                AppendNumber(line, m_history.GetMax(t, s));
            }
        }
        line += '\n';
        written = std::fputs(line.c_str(), file.get()) >= 0;
    }
    const bool closed = std::fclose(file.release()) == 0;
    return written && closed ? TRUE : FALSE;
}
