// Keeping what the chart shows: the picture as a PNG file, the history as CSV.

#include "chart/strip_chart_state.h"
#include "platform/afx/afx_ui_thread.h"
#include "platform/core/whole_file.h"
#include "platform/gfx/png_io.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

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

// What the columns before the traces' know of the chart's steps.
struct StepTimes {
    std::uint64_t newest = 0; // the newest step's number
    double interval = 0.0;    // seconds between steps; 0: not known
    // The wall-clock time (seconds since the epoch, UTC) of step `clockStep`,
    // when the chart was told one.
    std::optional<double> clock;
    std::uint64_t clockStep = 0;
};

// A column written before the traces': its header and its field of a step.
struct LeadingColumn {
    const char* header;
    void (*append)(std::string& line, const StepTimes& times, std::uint64_t step);
};

constexpr LeadingColumn kStepColumn{
    "step", [](std::string& line, const StepTimes&, std::uint64_t step) {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, step);
        line.append(digits, result.ptr);
    }};

constexpr LeadingColumn kRelativeTimeColumn{
    "time_s", [](std::string& line, const StepTimes& times, std::uint64_t step) {
        // 0.0 - x rather than -x: the newest step reads "0", never "-0".
        const double stepsBefore = static_cast<double>(times.newest - step);
        AppendNumber(line, (0.0 - stepsBefore) * times.interval);
    }};

constexpr LeadingColumn kWallClockColumn{
    "time_utc", [](std::string& line, const StepTimes& times, std::uint64_t step) {
        // ISO 8601 in UTC to the millisecond: 2026-12-25T14:03:20.125Z.
        const double offset =
            (static_cast<double>(step) - static_cast<double>(times.clockStep)) * times.interval;
        const double when = std::round((*times.clock + offset) * 1000.0) / 1000.0;
        const double whole = std::floor(when);
        const auto seconds = static_cast<std::time_t>(whole);
        const int millis = static_cast<int>(std::lround((when - whole) * 1000.0)) % 1000;
        std::tm utc{};
        char text[40];
        if (gmtime_r(&seconds, &utc) == nullptr ||
            std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc) == 0) {
            return; // beyond what a calendar date can say: an empty field
        }
        line += text;
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, ".%03dZ", millis);
        line += fraction;
    }};

// The time column the chart can write, if any: each kind of time it may know,
// best first.
const LeadingColumn* TimeColumn(const StepTimes& times) {
    if (times.interval > 0.0 && times.clock) {
        return &kWallClockColumn;
    }
    if (times.interval > 0.0) {
        return &kRelativeTimeColumn;
    }
    return nullptr;
}

} // namespace

void CStripChartCtrl::SetExportColumns(UINT columns) {
    AFX_UI_THREAD_OR_RETURN_VOID("CStripChartCtrl::SetExportColumns");
    m_state->m_exportColumns = columns & (exportStep | exportTime);
}

UINT CStripChartCtrl::GetExportColumns() const {
    return m_state->m_exportColumns;
}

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
    // Written whole or not at all: a cut CSV would read as a complete one.
    quendrel::core::WholeFile file(csvPath);
    std::FILE* out = file.stream();
    if (out == nullptr) {
        return FALSE;
    }
    const std::uint64_t made = m_state->m_history.GetAppendedCount();
    StepTimes times;
    times.newest = made > 0 ? made - 1 : 0;
    times.interval = m_state->m_stepInterval;
    times.clock = m_state->m_newestWallClock;
    times.clockStep = m_state->m_wallClockStep;
    std::vector<const LeadingColumn*> leading;
    if (m_state->m_exportColumns & exportStep) {
        leading.push_back(&kStepColumn);
    }
    if (const LeadingColumn* time = TimeColumn(times);
        time != nullptr && (m_state->m_exportColumns & exportTime)) {
        leading.push_back(time);
    }
    const int traces = GetTraceCount();
    std::string line;
    for (const LeadingColumn* column : leading) {
        line += column->header;
        line += ',';
    }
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
    bool written = std::fputs(line.c_str(), out) >= 0;
    for (std::uint64_t s = m_state->m_history.GetFirst();
         written && s < m_state->m_history.GetAppendedCount(); ++s) {
        line.clear();
        for (const LeadingColumn* column : leading) {
            column->append(line, times, s);
            line += ',';
        }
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
        written = std::fputs(line.c_str(), out) >= 0;
    }
    if (!written) {
        file.fail(errno);
    }
    return file.commit() ? TRUE : FALSE;
}
