// Pushing samples: the scroll, the new segment at the right edge and the
// clean-ups above and below the trace area, on the 300 x 100 chart with limits
// -10...10 (plot rows 10 to 75, right edge 290).

#include "chart_fixture.h"

#include <vector>

namespace {

constexpr COLORREF kTrace = 0xFFFFFF;
const CRect kWholeClient(0, 0, 300, 100);

bool IsTrace(const quendrel::gfx::Bitmap& image, int x, int y) {
    return ColorAt(image, x, y) == kTrace;
}

} // namespace

TEST_F(ChartTest, PushReturnsThePreviousSample) {
    CreateReferenceChart();
    m_chart->PushSample(5.0);
    EXPECT_EQ(m_chart->PushSample(-2.5), 5.0);
    EXPECT_EQ(m_chart->PushSample(7.0), -2.5);
}

TEST_F(ChartTest, FirstSegmentRunsFromZeroToTheFirstSample) {
    CreateReferenceChart();
    m_chart->PushSample(5.0);
    const auto& trace = Trace();
    EXPECT_TRUE(IsTrace(trace, 284, 43)) << "the segment starts at the row of 0.0";
    EXPECT_FALSE(IsTrace(trace, 288, 27)) << "a line never draws its end pixel";
    const CRect ink = InkBox(trace, kTrace, kWholeClient);
    EXPECT_EQ(ink.left, 284);
    EXPECT_EQ(ink.top, 28);
    EXPECT_EQ(ink.bottom, 44);
    EXPECT_LE(ink.right, 289);
}

// Each case pushes `first` twice, so that the segment before lies along its
// row, then `second`, and checks what the last segment (from column 284 to 288)
// left in the five segment columns.
struct SegmentCase {
    const char* name;
    double first, second;
    int topInk, bottomInk; // rows of the highest and lowest trace pixels in columns 284...288
};

class SegmentTest : public ChartTest, public ::testing::WithParamInterface<SegmentCase> {};

TEST_P(SegmentTest, KeepsOnlyTheTraceArea) {
    const SegmentCase& c = GetParam();
    CreateReferenceChart();
    m_chart->PushSample(c.first);
    m_chart->PushSample(c.first);
    m_chart->PushSample(c.second);
    const CRect ink = InkBox(Trace(), kTrace, CRect(284, 0, 289, 100));
    if (c.topInk < 0) {
        EXPECT_TRUE(ink.IsRectEmpty()) << c.name;
        return;
    }
    EXPECT_EQ(ink.top, c.topInk) << c.name;
    EXPECT_EQ(ink.bottom - 1, c.bottomInk) << c.name;
    // Nothing ever stays on row 10 or below row 75.
    EXPECT_TRUE(PixelsOf(Trace(), kTrace, CRect(280, 0, 300, 11)).empty()) << c.name;
    EXPECT_TRUE(PixelsOf(Trace(), kTrace, CRect(280, 76, 300, 100)).empty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Segments, SegmentTest,
    ::testing::Values(
        // 5.0 is row 27, 12.0 row 4: the upper clean-up leaves rows 11...27.
        SegmentCase{"above the top", 5.0, 12.0, 11, 27},
        // -10.0 is row 75: the lower clean-up leaves row 75; the end pixel is not drawn.
        SegmentCase{"onto the bottom", 5.0, -10.0, 27, 74},
        SegmentCase{"below the bottom", 5.0, -12.0, 27, 75},
        // Two ends on row 10 (the upper limit): the whole segment is cleared.
        SegmentCase{"along the top", 10.0, 10.0, -1, -1},
        SegmentCase{"both beyond", 15.0, 20.0, -1, -1}, SegmentCase{"inside", 5.0, -5.0, 27, 58}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (ch == ' ') {
                ch = '_';
            }
        }
        return name;
    });

TEST_F(ChartTest, PointOnTheBottomRowStartsTheNextSegment) {
    CreateReferenceChart();
    m_chart->PushSample(5.0);
    m_chart->PushSample(-10.0);
    EXPECT_FALSE(IsTrace(Trace(), 288, 75));
    m_chart->PushSample(-10.0);
    EXPECT_TRUE(IsTrace(Trace(), 284, 75));
}

TEST_F(ChartTest, PixelsScrollLeftUntilTheyPassThePlotEdge) {
    CreateReferenceChart();
    m_chart->PushSample(5.0); // first pixel (284, 43)
    for (int k = 1; k <= 62; ++k) {
        m_chart->PushSample(5.0);
    }
    EXPECT_TRUE(IsTrace(Trace(), 36, 43)) << "after 62 further pushes";
    m_chart->PushSample(5.0);
    EXPECT_FALSE(IsTrace(Trace(), 36, 43)) << "the 63rd drops it";
    // What passes the left edge never enters the label margin.
    EXPECT_TRUE(PixelsOf(Trace(), kTrace, CRect(0, 0, 36, 100)).empty());
}

TEST_F(ChartTest, RunAtTheUpperLimitLeavesAGap) {
    CreateReferenceChart();
    m_chart->PushSample(5.0);
    for (int i = 0; i < 5; ++i) {
        m_chart->PushSample(10.0);
    }
    // The segment from 5.0 up to 10.0 has moved four steps left (to columns
    // 268...272); the four segments along row 10 after it are gone.
    EXPECT_FALSE(InkBox(Trace(), kTrace, CRect(268, 0, 273, 100)).IsRectEmpty());
    EXPECT_TRUE(PixelsOf(Trace(), kTrace, CRect(273, 0, 300, 100)).empty());
}

TEST_F(ChartTest, RebuildErasesTheTraceButTheNextSegmentStartsFromTheLastSample) {
    CreateReferenceChart();
    m_chart->PushSample(5.0);
    m_chart->SetScaleColor(0x00FF00);
    EXPECT_TRUE(PixelsOf(Trace(), kTrace, kWholeClient).empty());
    m_chart->PushSample(-5.0);
    EXPECT_TRUE(IsTrace(Trace(), 284, 27)) << "starts at the row of 5.0";
    const CRect ink = InkBox(Trace(), kTrace, kWholeClient);
    EXPECT_EQ(ink.top, 27);
    EXPECT_EQ(ink.bottom, 59);
}

TEST_F(ChartTest, LimitsTurnedAroundDrawTheTraceUpsideDown) {
    CreateChart(*m_chart, {300, 100});
    m_chart->SetLimits(10.0, -10.0, 1);
    m_chart->PushSample(0.0);
    m_chart->PushSample(-5.0); // row 27 with the limits turned around
    EXPECT_TRUE(IsTrace(Trace(), 284, 43));
    EXPECT_EQ(InkBox(Trace(), kTrace, kWholeClient).top, 28);
}
