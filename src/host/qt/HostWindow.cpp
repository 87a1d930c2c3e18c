/*
 * Joins the kit's windows to a Qt widget. Input is converted to points, handed to the kit and
 * followed by refresh, which lists the new frame's drawing, compares it with the frame before and
 * asks Qt to repaint only the difference. Qt then calls paintEvent, which draws through the same
 * paintFrame that made the listing. Window events drive the application's life cycle.
 */
#include "host/qt/HostWindow.h"

#include "host/qt/NativeTextEditor.h"
#include "host/qt/FrameLog.h"
#include "host/qt/PaintArea.h"
#include "host/qt/RunLoopDriver.h"
#include "host/qt/ViewPainter.h"
#include "host/qt/WheelStroke.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/KeyPress.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

namespace qthost {

namespace {
ui::KeyPress toKeyPress(const QKeyEvent& e)
{
    using K = ui::KeyPress::Key;
    switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return {K::Return, {}};
    case Qt::Key_Backspace: return {K::Backspace, {}};
    case Qt::Key_Delete: return {K::Delete, {}};
    case Qt::Key_Escape: return {K::Escape, {}};
    case Qt::Key_Tab: return {K::Tab, {}};
    case Qt::Key_Left: return {K::Left, {}};
    case Qt::Key_Right: return {K::Right, {}};
    case Qt::Key_Up: return {K::Up, {}};
    case Qt::Key_Down: return {K::Down, {}};
    // Keys not named above pass on their text, which is empty for a modifier pressed alone.
    default: return {K::Character, e.text().toStdString()};
    }
}
} // namespace

HostWindow::HostWindow(QWidget* parent)
    : QWidget(parent), editor_(new NativeTextEditor(this)), wheel_(new WheelStroke(this)), recorder_(*this)
{
    const ui::Size s = ui::Device::current().screenSize();
    setFixedSize(static_cast<int>(s.width), static_cast<int>(s.height));
    setWindowTitle("Parlora");
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background first, so paintFrame has to cover every pixel; its black
    // fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

double HostWindow::scale() const
{
    const ui::Size s = ui::Device::current().screenSize();
    // A 640 pixel window for a 320 point screen would give 2, so pixel 100 is point 50.
    return s.width > 0 ? width() / s.width : 1;
}

QPointF HostWindow::toPoints(const QPointF& pixels) const { return pixels / scale(); }

void HostWindow::paintFrame(QPainter& p) const
{
    p.fillRect(rect(), Qt::black);
    p.scale(scale(), scale());
    ViewPainter::paintScreen(p);
}

// Qt clips the painter to the area asked for (what changed, or what the window system exposed).
void HostWindow::paintEvent(QPaintEvent* e)
{
    // Layout comes before the painter, so the frame shows views at their current places.
    RunLoopDriver::layOutWindows();
    QPainter p(this);
    const PaintArea::Scope area(e->region());
    paintFrame(p);
    editor_->sync(scale());
    FrameLog::framePainted();
}

void HostWindow::refresh()
{
    RunLoopDriver::layOutWindows();
    if (!isVisible()) {
        // Nothing is shown: the first frame once shown is painted whole.
        changes_.forget();
        return;
    }
    {
        // The block ends the painter before take() collects what it recorded.
        QPainter listing(&recorder_);
        paintFrame(listing);
    }
    const QRegion changed = changes_.next(recorder_.take(), rect());
    // An empty region must not reach update, so an unchanged frame causes no repaint.
    if (!changed.isEmpty()) update(changed);
    editor_->sync(scale());
}

void HostWindow::afterInput() { refresh(); }

void HostWindow::mousePressEvent(QMouseEvent* e)
{
    wheel_->end();
    const QPointF pt = toPoints(e->position());
    ui::Window* w = ui::Application::shared().windowForTouch(pt.x(), pt.y());
    // A press that hits no window must not leave the last one tracked, or later moves would go to
    // it.
    tracking_.reset();
    if (!w) return;
    // The reference is weak: a window that goes away during the drag is not kept alive, and its
    // later moves and release are dropped.
    tracking_ = w->shared_from_this();
    w->touchDown({pt.x(), pt.y()});
    afterInput();
}

void HostWindow::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF pt = toPoints(e->position());
    // The cast down from View holds because only mousePressEvent fills `tracking_`, with a Window.
    if (auto w = std::static_pointer_cast<ui::Window>(tracking_.lock())) w->touchMove({pt.x(), pt.y()});
    afterInput();
}

void HostWindow::mouseReleaseEvent(QMouseEvent* e)
{
    const QPointF pt = toPoints(e->position());
    if (auto w = std::static_pointer_cast<ui::Window>(tracking_.lock())) w->touchUp({pt.x(), pt.y()});
    tracking_.reset();
    afterInput();
}

void HostWindow::wheelEvent(QWheelEvent* e)
{
    // A notch (15 degrees, 120 eighths) drags 15 points; sideways turns drag sideways.
    const QPointF by = QPointF(e->angleDelta()) / 8.0;
    wheel_->turn(toPoints(e->position()), by, e->phase() == Qt::ScrollEnd);
    afterInput();
}

void HostWindow::keyPressEvent(QKeyEvent* e)
{
    // Without a first responder the key is dropped.
    if (ui::Responder* first = ui::Responder::firstResponder()) first->pressKey(toKeyPress(*e));
    afterInput();
}

bool HostWindow::event(QEvent* e)
{
    auto& app = ui::Application::shared();
    // Activation counts only from the inactive state; coming back from minimising goes through
    // changeEvent.
    if (e->type() == QEvent::WindowActivate && app.state() == ui::Application::State::Inactive) app.becomeActive();
    if (e->type() == QEvent::WindowDeactivate) app.resignActive();
    return QWidget::event(e);
}

void HostWindow::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::WindowStateChange) {
        auto& app = ui::Application::shared();
        // Qt has already set the new state when this event arrives, so windowState() tells where
        // the window went.
        if (windowState() & Qt::WindowMinimized) app.enterBackground();
        else app.enterForeground();
    }
    QWidget::changeEvent(e);
}

void HostWindow::closeEvent(QCloseEvent* e)
{
    ui::Application::shared().terminate();
    QWidget::closeEvent(e);
}

} // namespace qthost
