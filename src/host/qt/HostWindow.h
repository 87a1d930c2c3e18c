#pragma once

#include "host/qt/FrameChanges.h"
#include "host/qt/PaintOpRecorder.h"

#include <QWidget>
#include <memory>

namespace ui {
class View;
}

namespace qthost {

class NativeTextEditor;
class WheelStroke;

// The on-screen window: paints the application's windows at the device's size in points, turns mouse,
// wheel and keyboard input into the kit's touches and key presses, and turns activation, minimising and
// closing into the application's life-cycle events in the platform's order (deactivate: will resign
// active; minimise: did enter background; restore: will enter foreground, did become active; close: will
// terminate). A frame paints again only what changed since the frame before.
class HostWindow : public QWidget {
public:
    explicit HostWindow(QWidget* parent = nullptr);

    // Lays the windows out and asks for a frame of what changed since the frame shown (none when nothing did):
    // the frame is listed, not painted, and compared with the one before.
    void refresh();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QPointF toPoints(const QPointF& pixels) const;
    double scale() const;
    // The whole screen, as it looks now, on `p` (a frame, or its listing).
    void paintFrame(QPainter& p) const;
    // Lays out what the input changed and asks for a frame.
    void afterInput();

    std::weak_ptr<ui::View> tracking_; // the window that took the current mouse press
    NativeTextEditor* editor_;          // over the first responder's text input, owned by this widget
    WheelStroke* wheel_;                // the wheel's running stroke, owned by this widget
    PaintOpRecorder recorder_;          // lists a frame's drawing for `changes_`
    FrameChanges changes_;
};

} // namespace qthost
