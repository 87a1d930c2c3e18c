/*
 * Draws a ring that a display link fills step by step, then hides it and tells the delegate which
 * ring has finished. The ring, an optional track and an optional disc are sublayers, and the ring
 * is put back on top whenever one of the others is added. setDuration() fixes the step per tick,
 * so it belongs before start(). A control made from a frame alone has no ring, and starting or
 * stopping it does nothing.
 */
#include "platform/ui/evkit/CircularProgress.h"

#include "platform/foundation/RunLoop.h"

#include <numbers>

CircularProgress::CircularProgress(ui::Rect frame) : Button(frame) {}

CircularProgress::CircularProgress(ui::Rect frame, ui::Color color, double lineWidth, std::string progressID,
                                   std::optional<double> progressPercent)
    : Button(frame), id_(std::move(progressID)), lineWidth_(static_cast<float>(lineWidth))
{
    strokeEnd_ = progressPercent.value_or(0);
    const double w = frame.width(), h = frame.height();
    // The stroke's outer edge stays 2 inside the sides: a width of 60 and a line of 4 give a
    // radius of 26, with the stroke reaching to 28.
    createRingLayer({w / 2, h / 2}, w / 2 - lineWidth_ / 2.0 - 2, ui::Color::clear(), lineWidth_, color, strokeEnd_);
}

CircularProgress::~CircularProgress() { stopLink(); }

std::shared_ptr<ui::ShapeLayer> CircularProgress::createRingLayer(ui::Point center, double radius, ui::Color fill,
                                                                  double lineWidth, ui::Color stroke, double strokeEnd)
{
    auto layer = std::make_shared<ui::ShapeLayer>();
    layer->frame = {0, 0, 2 * radius, 2 * radius};
    layer->arc = ui::ArcPath{center, radius, -std::numbers::pi / 2, 3 * std::numbers::pi / 2, true};
    layer->fillColor = fill;
    layer->strokeColor = stroke;
    layer->lineWidth = lineWidth;
    layer->strokeEnd = strokeEnd;
    // The line width decides the layer's role: a visible stroke becomes the ring, and a width of
    // zero makes a filled disc.
    if (lineWidth > 0.000001) {
        ring_ = layer;
        this->layer().addSublayer(layer);
    } else {
        // Below the ring: the ring is taken off and put back on top.
        if (ring_) ring_->removeFromSuperlayer();
        this->layer().addSublayer(layer);
        if (ring_) this->layer().addSublayer(ring_);
    }
    return layer;
}

void CircularProgress::setCircleBackgroundColor(ui::Color color)
{
    const double w = frame().width(), h = frame().height();
    if (disc_) disc_->removeFromSuperlayer();
    // For a 60 by 60 frame and a line of 4, the disc has its centre at (31, 31) and a radius of
    // 32. The zero line width sends it below the ring.
    disc_ = createRingLayer({w / 2 + lineWidth_ / 4.0, h / 2 + lineWidth_ / 4.0}, (w + lineWidth_) / 2, color, 0,
                            ui::Color::clear(), strokeEnd_);
}

void CircularProgress::setTrackColor(ui::Color color)
{
    if (!ring_) return;
    if (track_) track_->removeFromSuperlayer();
    track_ = std::make_shared<ui::ShapeLayer>();
    track_->frame = ring_->frame;
    track_->arc = ring_->arc;
    track_->fillColor = ui::Color::clear();
    track_->strokeColor = color;
    track_->lineWidth = ring_->lineWidth;
    // Below the ring, above a background disc.
    ring_->removeFromSuperlayer();
    layer().addSublayer(track_);
    layer().addSublayer(ring_);
}

void CircularProgress::setDuration(double seconds)
{
    if (ring_) ring_->strokeEnd = 0;
    // For 10 seconds the step is 0.1 / 10 = 0.01, and for the recording ring 0.1 / 12, about
    // 0.0083, so that one fills more slowly.
    const double step = id_ == kRecordProgressID ? 0.1 / (1.1 * seconds + 1) : 0.1 / seconds;
    step_ = static_cast<float>(step);
}

void CircularProgress::start()
{
    // Without a ring there is nothing to fill and no end to report.
    if (!ring_) return;
    // A restart drops the running link first; two links would fill the ring at double speed.
    stopLink();
    ring_->strokeEnd = 0;
    link_ = std::make_shared<ui::DisplayLink>([this](double) { updateProgress(); }, kFrameInterval);
    ring_->hidden = false;
    link_->start();
}

void CircularProgress::updateProgress()
{
    // The test comes before the step, so the fraction passes 1 before the end is reported. With a
    // step of 0.25, five ticks lead to 1.25 and the sixth finishes.
    if (ring_->strokeEnd <= 1) {
        ring_->strokeEnd += step_;
        return;
    }
    stopLink();
    ring_->hidden = true;
    ring_->strokeEnd = 0;
    // Called last, so a delegate that starts the ring again from here does not have its new run
    // reset.
    if (delegate_) delegate_->circularProgressFinishedWithID(id_);
}

void CircularProgress::pause(bool paused)
{
    // The ring is emptied on resuming as well as on pausing, so filling begins again from zero.
    if (ring_) ring_->strokeEnd = 0;
    if (link_) link_->paused = paused;
}

void CircularProgress::stop()
{
    if (!ring_) return;
    ring_->strokeEnd = 0;
    stopLink();
    ring_->hidden = true;
}

void CircularProgress::stopLink()
{
    if (!link_) return;
    // The link's callback holds a plain this, so it must be invalidated before the control goes
    // away; the destructor relies on this.
    link_->invalidate();
    // The link may be calling us right now: it is released on the next turn of the loop.
    fnd::RunLoop::main()->post([dying = std::move(link_)] {});
}

void CircularProgress::setStrokeEnd(double fraction)
{
    // Kept even without a ring, as setCircleBackgroundColor() passes it to the disc it makes.
    strokeEnd_ = fraction;
    if (ring_) ring_->strokeEnd = fraction;
}

std::string CircularProgress::describe() const { return "CircularProgress \"" + id_ + "\""; }
