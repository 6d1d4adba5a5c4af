// The chart inside a Qt 6 program: Qt owns the loop and the window.
//
//   embed_qt [--png PATH]     Space pauses, P saves PATH (chart.png)

#include "chart_widget.h"

#include "platform/afx/afx_platform.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The platform belongs to Qt's UI thread, made after the application and
    // ended before it.
    CPlatform platform(argc, argv, AfxCreateEmbeddedBackend());
    if (!platform.IsReady()) {
        std::fprintf(stderr, "%s\n", platform.GetError());
        return 1;
    }
    QChartWidget chart(PngPathFromArguments(argc, argv));
    chart.setWindowTitle("Quendrel in Qt");
    chart.show(); // says where it draws the chart ("drawn X Y W H") at every size
    return app.exec();
}
