// The vertical scale's labels at any magnitude: automatic decimals, SI
// prefixes and a shared power of ten, a margin as wide as the widest label,
// and labelled grid rows.

#include "chart_fixture.h"

#include "chart/axis_labels.h"
#include "platform/afx/gdi/afx_memory_image.h"
#include "platform/afx/gdi/afx_select_object.h"
#include "platform/afx/window/afx_window_dc.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kScale = 0xFFFF00;

// The ink width of `text` drawn in the chart's label font on an image wide
// enough for any label: what a label that is not clipped shows.
int UnclippedInkWidth(CWnd& window, const CString& text) {
    CClientDC reference(&window);
    CMemoryImage image;
    if (!image.Create(reference.GetSafeHdc(), 2000, 40)) {
        return -1;
    }
    CDC& dc = image.GetDC();
    CBrush black(0x000000);
    const CRect all(0, 0, 2000, 40);
    dc.FillRect(&all, &black);
    CFont font;
    font.CreateFont(14, 0, 0, 0, 300, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS | DEFAULT_PITCH, "Arial");
    CSelectObjectGuard selected(dc, &font);
    dc.SetBkColor(0x000000);
    dc.SetTextColor(kScale);
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    dc.TextOut(1990, 10, text);
    const quendrel::gfx::Bitmap& pixels = *quendrel::gfx::bitmap_of(dc.GetSafeHdc());
    return InkBox(pixels, kScale, all).Width();
}

class ScaleLabelsTest : public ChartTest {
protected:
    void SavePicture(const std::string& name) {
        if (const char* dir = std::getenv("QUENDREL_SCREENSHOTS")) {
            m_chart->SaveImage((std::string(dir) + "/" + name + ".png").c_str());
        }
    }
};

} // namespace

TEST_F(ScaleLabelsTest, LabelsAtAnyMagnitudeAreDistinctAndNeverClipped) {
    const struct {
        const char* name;
        double lower;
        double upper;
        chart_model::LabelNotation notation;
    } cases[] = {
        {"tiny", 1e-300, 4e-300, chart_model::LabelNotation::sharedExponent},
        {"micro", 1e-6, 3e-6, chart_model::LabelNotation::siPrefix},
        {"hundredths", 0.01, 0.04, chart_model::LabelNotation::plain},
        {"from zero to hundredths", 0.0, 0.04, chart_model::LabelNotation::plain},
        {"tera", 1.0e12, 2.0e12, chart_model::LabelNotation::siPrefix},
        {"huge", -1e300, 1e300, chart_model::LabelNotation::sharedExponent},
        {"negative", -2.5e7, -1.0e7, chart_model::LabelNotation::siPrefix},
        {"mixed signs", -0.5, 12.0, chart_model::LabelNotation::plain},
    };
    for (const auto& c : cases) {
        for (const BOOL grid : {FALSE, TRUE}) {
            m_chart = std::make_unique<CStripChartCtrl>();
            CreateChart(*m_chart, {300, 160});
            m_chart->SetLimits(c.lower, c.upper, 1);
            m_chart->SetLabelMode(CStripChartCtrl::labelAutomatic);
            m_chart->ShowGridLabels(grid);
            SavePicture(std::string(c.name) + (grid ? "-grid" : ""));
            const std::string what = std::string(c.name) + (grid ? ", grid labels" : "");
            const chart_model::AxisLabelTexts labels =
                chart_model::AutomaticAxisLabels(chart_model::QuarterValues(c.lower, c.upper));
            EXPECT_EQ(labels.notation, c.notation) << what;
            for (std::size_t i = 0; i < labels.texts.size(); ++i) {
                for (std::size_t j = 0; j < i; ++j) {
                    EXPECT_NE(labels.texts[i], labels.texts[j]) << what;
                }
            }
            // Each label drawn shows its whole ink right of the title's
            // column and left of the plot.
            const CRect plot = Inspect().PlotRect();
            const chart_model::Grid rows = chart_model::ComputeGrid(plot);
            struct Drawn {
                std::size_t text;
                int top;
            };
            std::vector<Drawn> drawn = {{4, plot.top}, {0, plot.bottom - 13}};
            if (grid) {
                for (int i = 0; i < 3; ++i) {
                    drawn.push_back({static_cast<std::size_t>(3 - i), rows.rows[i] - 7});
                }
            }
            for (const Drawn& label : drawn) {
                const CRect area(18, label.top, plot.left, label.top + 16);
                const CRect ink = InkBox(Scale(), kScale, area);
                EXPECT_EQ(ink.Width(), UnclippedInkWidth(*m_chart, labels.texts[label.text]))
                    << what << ": " << labels.texts[label.text].c_str();
                EXPECT_LE(ink.right, plot.left - 4) << what;
            }
            if (labels.notation == chart_model::LabelNotation::sharedExponent) {
                // The power of ten under the scale, whole and clear of the plot.
                const CRect ink =
                    InkBox(Scale(), kScale, CRect(0, plot.bottom + 1, plot.left, plot.bottom + 22));
                EXPECT_GT(ink.left, 0) << what;
                EXPECT_LE(ink.right, plot.left - 4) << what;
                EXPECT_GE(ink.Width(), UnclippedInkWidth(*m_chart, "\u00d710")) << what;
            }
        }
    }
}

TEST_F(ScaleLabelsTest, TurnedOffTheClassicScaleComesBack) {
    // SetLimits' decimals stay in force under the automatic labels and
    // serve again once they are off.
    CreateReferenceChart();
    CStripChartCtrl classic;
    CreateChart(classic, {300, 100}, {1000, 10});
    classic.SetLimits(-10.0, 10.0, 1);
    m_chart->SetLabelMode(CStripChartCtrl::labelAutomatic);
    m_chart->ShowGridLabels(TRUE);
    EXPECT_NE(CountDifferences(Scale(), *CStripChartCtrlInspector(classic).ScaleImage()), 0);
    m_chart->SetLabelMode(CStripChartCtrl::labelFixedDecimals);
    m_chart->ShowGridLabels(FALSE);
    EXPECT_EQ(Inspect().PlotRect(), CStripChartCtrlInspector(classic).PlotRect());
    EXPECT_EQ(CountDifferences(Scale(), *CStripChartCtrlInspector(classic).ScaleImage()), 0);
}

TEST_F(ScaleLabelsTest, GridRowLabelsThatWouldTouchTheLimitsAreLeftOut) {
    // A plot 65 pixels high: the rows a quarter from each edge lie closer to
    // the limits' labels than a line of text, so only the middle row is labelled.
    CreateReferenceChart();
    m_chart->ShowGridLabels(TRUE);
    SavePicture("grid labels, short plot");
    const CRect plot = Inspect().PlotRect();
    const auto inkRows = [&](int top, int bottom) {
        return InkBox(Scale(), kScale, CRect(18, top, plot.left, bottom));
    };
    const CRect upper = inkRows(plot.top, plot.top + 16);
    const CRect middle = inkRows(plot.top + 16, plot.bottom - 16);
    const CRect lower = inkRows(plot.bottom - 16, plot.bottom + 4);
    EXPECT_FALSE(middle.IsRectEmpty());
    EXPECT_LT(upper.bottom, middle.top);
    EXPECT_LT(middle.bottom, lower.top);
    // Centred on its row, to the pixel the font's ink allows.
    EXPECT_NEAR(middle.CenterPoint().y, chart_model::ComputeGrid(plot).rows[1], 1);
}
