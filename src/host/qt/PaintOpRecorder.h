#pragma once

#include <QPaintDevice>
#include <QRect>

#include <cstdint>
#include <memory>
#include <vector>

class QPaintEngine;
class QPainter;

namespace qthost {

// One drawing operation of a frame: the device pixels it may touch and a digest of everything that decides
// them (what is drawn, where, with which pen, brush, font, opacity, transform and clip).
struct PaintOp {
    QRect area;
    std::uint64_t digest = 0;
    bool operator==(const PaintOp& other) const { return area == other.area && digest == other.digest; }
};

// A paint device of another device's size and resolution that draws nothing: painting a frame on it lists the
// frame's operations, so that two frames can be compared at a fraction of painting them. An operation's area
// is its bounds before clipping (so never smaller than what it paints), cut to the device.
class PaintOpRecorder : public QPaintDevice {
public:
    explicit PaintOpRecorder(const QPaintDevice& like);
    ~PaintOpRecorder() override;

    QPaintEngine* paintEngine() const override;
    // When `p` paints on a recorder: notes an operation of the painter's present state that draws inside `bounds`
    // (in the painter's coordinates) what `digest` tells apart, in place of drawing it, and answers true.
    static bool note(QPainter& p, const QRectF& bounds, std::uint64_t digest);
    // The operations painted since the last call, in order; the list starts again empty.
    std::vector<PaintOp> take();

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    const QPaintDevice& like_;
    std::unique_ptr<QPaintEngine> engine_;
};

} // namespace qthost
