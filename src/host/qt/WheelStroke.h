#pragma once

#include <QObject>
#include <QPointF>
#include <QTimer>

#include <memory>

namespace ui {
class View;
}

namespace qthost {

// Wheel input as the kit's touches: the turns of one wheel gesture (a touchpad's two-finger stroke, or notches
// of a wheel in quick succession, up and down or sideways) drag the content under the pointer as one stroke,
// which lets go with a cancel once the gesture ends or the wheel has rested kRestMs. So content scrolls and a
// sideways stroke swipes a row open, but no button or tap fires.
class WheelStroke : public QObject {
public:
    static constexpr int kRestMs = 150;

    explicit WheelStroke(QObject* parent);

    // One turn at `at`, moving the content by `by` (points); `last` when the gesture says it ends here.
    void turn(QPointF at, QPointF by, bool last);
    // Lets go of a running stroke (before a mouse press, or when the wheel rests).
    void end();

private:
    std::weak_ptr<ui::View> window_; // the window the stroke began on
    QPointF start_, moved_;
    QTimer rest_;
};

} // namespace qthost
