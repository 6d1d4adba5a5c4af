// The Qt adapter's step beside a plain QPainter program drawing the same
// picture into a widget, both on Qt's offscreen platform, alternating in the
// same run:
//   qpainter_ratio   (push, pump, repaint of the changed area) of the
//                    adapter's QChartWidget / (scroll the plot of a pixmap by
//                    the step, draw the new segment with QPainter, repaint the
//                    plot) of the plain widget

#include "bench/chart/alternating.h"
#include "chart_widget.h"

#include "platform/afx/afx_platform.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kStepPixels = 4;

double Sample(int i) {
    return 4.5 * std::sin(i * 0.05) + 0.5 * std::sin(i * 1.7);
}

// What a Qt program of its own would do for the same picture: a pixmap of the
// chart whose plot is scrolled in place and given the new segment.
class QPainterPeer : public QWidget {
public:
    QPainterPeer(QSize size, QRect plot) : m_picture(size), m_plot(plot) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_picture.fill(QColor(0, 0, 32));
        resize(size);
    }
    void Step(double sample) {
        const int y = m_plot.top() + static_cast<int>((5.0 - sample) / 10.0 * m_plot.height());
        m_picture.scroll(-kStepPixels, 0, m_plot);
        {
            QPainter painter(&m_picture);
            const QRect strip(m_plot.right() - kStepPixels + 1, m_plot.top(), kStepPixels,
                              m_plot.height());
            painter.fillRect(strip, QColor(0, 0, 32));
            painter.setPen(QColor(255, 255, 255));
            painter.drawLine(m_plot.right() - kStepPixels, m_previous, m_plot.right(), y);
        }
        m_previous = y;
        update(m_plot);
        QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.drawPixmap(event->rect(), m_picture, event->rect());
    }

private:
    QPixmap m_picture;
    QRect m_plot;
    int m_previous = 0;
};

void BM_QtAdapterStep(benchmark::State& state) {
    const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QChartWidget adapter("", false);
    adapter.resize(size);
    adapter.show();
    CStripChartCtrl& chart = adapter.Surface().GetChart();
    // The chart's plot, as a step's damage gives it, for the peer to draw into.
    int next = 0;
    chart.PushSample(Sample(next++));
    AfxPumpReady();
    CRect damage = adapter.Surface().TakeDamage();
    chart.PushSample(Sample(next++));
    AfxPumpReady();
    damage = adapter.Surface().TakeDamage();
    QPainterPeer peer(size, QRect(damage.left, damage.top, damage.Width(), damage.Height()));
    peer.show();
    QCoreApplication::processEvents();

    chart_bench::Alternating<2> runs({
        [&] {
            chart.PushSample(Sample(next++));
            adapter.Pump();
            QCoreApplication::sendPostedEvents(&adapter, QEvent::UpdateRequest);
        },
        [&] { peer.Step(Sample(next++)); },
    });
    runs.run(state);
    state.counters["qpainter_ratio"] = runs.ratio_to(1);
    state.counters["qpainter_ns"] = runs.mean_ns(1, state);
}

} // namespace

BENCHMARK(BM_QtAdapterStep)->Args({640, 300})->Args({1920, 1080})->UseManualTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    CPlatform platform(argc, argv, AfxCreateEmbeddedBackend());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
