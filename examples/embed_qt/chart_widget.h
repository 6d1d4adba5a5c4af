#pragma once
// QChartWidget: a Quendrel surface shown as a Qt widget. It paints a QImage
// made over the surface's pixels (no copy), repaints only the rectangle that
// changed, and hands Qt's input and size to the surface. The platform must
// exist on this thread before the widget is made.

#include "live_chart.h"

#include <QSocketNotifier>
#include <QWidget>

#include <memory>
#include <string>

class QChartWidget : public QWidget {
public:
    // `feedFromWorker`: see CLiveChartSurface.
    explicit QChartWidget(std::string pngPath, bool feedFromWorker = true,
                          QWidget* parent = nullptr);

    // Runs the platform's ready work and brings the widget up to date.
    void Pump();
    CLiveChartSurface& Surface() { return m_surface; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CLiveChartSurface m_surface;
    std::unique_ptr<QSocketNotifier> m_wake;
};
