// The Qt widget over a Quendrel surface.

#include "chart_widget.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cstdio>

namespace {

UINT VirtualKeyOf(int key) {
    // Qt's codes for letters, digits and Space are the virtual-key codes.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9) ||
        key == Qt::Key_Space) {
        return static_cast<UINT>(key);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        return 0x70 + static_cast<UINT>(key - Qt::Key_F1); // VK_F1...VK_F12
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
        return VK_TAB;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    default:
        return 0;
    }
}

UINT ModifiersOf(Qt::KeyboardModifiers held) {
    return (held.testFlag(Qt::ShiftModifier) ? MOD_SHIFT : 0) |
           (held.testFlag(Qt::ControlModifier) ? MOD_CONTROL : 0) |
           (held.testFlag(Qt::AltModifier) ? MOD_ALT : 0);
}

UINT ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton:
        return MK_RBUTTON;
    case Qt::MiddleButton:
        return MK_MBUTTON;
    default:
        return MK_LBUTTON;
    }
}

} // namespace

QChartWidget::QChartWidget(std::string pngPath, bool feedFromWorker, QWidget* parent)
    : QWidget(parent), m_surface(std::move(pngPath), feedFromWorker) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Painted whole from the surface every time: nothing behind it to erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_surface.Create(640, 300);
    resize(640, 300);
    // Qt's loop watches the platform's descriptor: readable when a worker
    // posted, a feed woke the chart, input waits or a timer is due.
    m_wake = std::make_unique<QSocketNotifier>(AfxGetWakeDescriptor(), QSocketNotifier::Read);
    connect(m_wake.get(), &QSocketNotifier::activated, this, [this] { Pump(); });
    Pump();
}

void QChartWidget::Pump() {
    AfxPumpReady();
    if (!m_surface.IsFrameReady()) {
        return;
    }
    // One repaint of all that changed, drawn from the surface's image, which
    // has scrolled already: cheaper than scrolling Qt's backing store for the
    // chart's move and painting the strip (bench/embed/qt_adapter_bench).
    const CRect changed = m_surface.TakeDamage();
    update(QRect(changed.left, changed.top, changed.Width(), changed.Height()));
}

void QChartWidget::paintEvent(QPaintEvent* event) {
    CEmbeddedFrame frame;
    if (!m_surface.GetFrame(frame)) {
        return;
    }
    // A view of the surface's rows, not a copy: valid until the next pump.
    const QImage image(reinterpret_cast<const uchar*>(frame.pPixels), frame.nWidth, frame.nHeight,
                       frame.nStride, QImage::Format_RGB32);
    QPainter painter(this);
    painter.drawImage(event->rect(), image, event->rect());
}

void QChartWidget::resizeEvent(QResizeEvent*) {
    m_surface.Resize(width(), height());
    Pump();
    std::printf("drawn 0 0 %d %d\n", width(), height());
    std::fflush(stdout);
}

void QChartWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    m_surface.SendMouseMove(at.x(), at.y(), ModifiersOf(event->modifiers()));
}

void QChartWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    m_surface.SendMouseButton(at.x(), at.y(), ButtonOf(event->button()), TRUE,
                              ModifiersOf(event->modifiers()));
}

void QChartWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    m_surface.SendMouseButton(at.x(), at.y(), ButtonOf(event->button()), FALSE,
                              ModifiersOf(event->modifiers()));
}

void QChartWidget::wheelEvent(QWheelEvent* event) {
    const QPoint at = event->position().toPoint();
    // Qt's angle is in eighths of a degree, 120 a notch: the platform's unit.
    m_surface.SendMouseWheel(at.x(), at.y(), event->angleDelta().y(),
                             ModifiersOf(event->modifiers()));
}

void QChartWidget::leaveEvent(QEvent*) {
    m_surface.SendMouseLeave();
}

void QChartWidget::keyPressEvent(QKeyEvent* event) {
    if (const UINT vk = VirtualKeyOf(event->key())) {
        m_surface.SendKey(vk, TRUE, ModifiersOf(event->modifiers()));
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint()) {
        m_surface.SendText(text.toUtf8().constData());
    }
}

void QChartWidget::keyReleaseEvent(QKeyEvent* event) {
    if (const UINT vk = VirtualKeyOf(event->key()); vk != 0 && !event->isAutoRepeat()) {
        m_surface.SendKey(vk, FALSE, ModifiersOf(event->modifiers()));
    }
}

void QChartWidget::focusInEvent(QFocusEvent*) {
    m_surface.SendFocus(TRUE);
}

void QChartWidget::focusOutEvent(QFocusEvent*) {
    m_surface.SendFocus(FALSE);
}
