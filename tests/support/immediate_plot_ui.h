#pragma once
// Stand-ins for quendrel-plot's window around a CPlotSession, for tests and
// the fuzz target that feed a session on the caller's thread:
// CImmediatePlotUi makes each trace as soon as it is told of it and keeps
// every row that reaches the outlet, value for value; CQuietTraceListener
// takes CPlotRows' news of traces and does nothing with it.

#include "plot/plot_rows.h"
#include "plot/plot_session.h"

#include <cstddef>
#include <string>
#include <vector>

class CImmediatePlotUi : public CPlotSession::CEvents, public CPlotSession::COutlet {
public:
    void OnTracesChanged() override {
        if (m_session == nullptr) {
            return; // the session's constructor: asked again once it is made
        }
        for (const CPlotSession::TraceChange& change : m_session->TakeTraceChanges()) {
            m_made += change.added ? 1 : 0;
        }
        m_session->TracesReady(m_made, {this});
    }
    void OnInputEnded() override {}
    void OnNote(const std::string&) override {}
    std::size_t Push(const double* cells, std::size_t rowCount, std::size_t columnStride,
                     int count) override {
        for (std::size_t r = 0; r < rowCount; ++r) {
            std::vector<double> row;
            for (int i = 0; i < count; ++i) {
                row.push_back(cells[static_cast<std::size_t>(i) * columnStride + r]);
            }
            m_rows.push_back(row);
        }
        return rowCount;
    }

    CPlotSession* m_session = nullptr; // set once the session is made
    int m_made = 0;
    std::vector<std::vector<double>> m_rows;
};

class CQuietTraceListener : public CShownTraceListener {
public:
    void OnTraceShown(int, const std::string&) override {}
    void OnTraceRenamed(int, const std::string&) override {}
};
