#pragma once
// Lets the envelope pyramid read the steps of a CChartHistory, the finest
// level it does not hold itself.

#include "chart/chart_history.h"
#include "chart/envelope_pyramid.h"

class CHistoryStepReader final : public CStepReader {
public:
    explicit CHistoryStepReader(const CChartHistory& history) : m_history(history) {}
    StepValues ReadStep(int trace, std::uint64_t step) const override {
        return {m_history.GetValue(trace, step), m_history.GetMin(trace, step),
                m_history.GetMax(trace, step)};
    }

private:
    const CChartHistory& m_history;
};
