#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/evkit/CircularProgressDelegate.h"

#include <memory>
#include <optional>
#include <string>

// A button with a thin ring round its face that fills clockwise from the top over a set time, ten ticks a
// second on the display refresh, and tells its delegate when the ring is full. Made with a fraction it shows
// a static ring instead.
class CircularProgress : public ui::Button {
public:
    // The id of the recording ring, which runs 10 % longer plus one second.
    static constexpr const char* kRecordProgressID = "recordProgress";
    static constexpr int kFrameInterval = 6;

    // A plain button without a ring.
    explicit CircularProgress(ui::Rect frame);
    // A ring of `color` and `lineWidth`, empty until start() unless a fraction is given.
    CircularProgress(ui::Rect frame, ui::Color color, double lineWidth, std::string progressID,
                     std::optional<double> progressPercent = std::nullopt);
    ~CircularProgress() override;

    const std::string& progressID() const { return id_; }
    // Held strongly, as the screens hand over their delegate and forget it.
    void setDelegate(std::shared_ptr<CircularProgressDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<CircularProgressDelegate>& delegate() const { return delegate_; }

    void setCircleBackgroundColor(ui::Color color);
    // A whole ring of `color` under the ring, so that a small fraction still shows the circle it belongs to.
    void setTrackColor(ui::Color color);
    void setCircleBackgroundImage(std::optional<ui::Image> image) { setBackgroundImage(std::move(image)); }
    // Empties the ring and sets the fraction added per tick; call before start().
    void setDuration(double seconds);
    void start();
    void pause(bool paused);
    // Empties and hides the ring and stops the ticks without telling the delegate.
    void stop();
    double strokeEnd() const { return strokeEnd_; }
    void setStrokeEnd(double fraction);

    float step() const { return step_; }
    ui::ShapeLayer* ring() const { return ring_.get(); }
    ui::ShapeLayer* backgroundDisc() const { return disc_.get(); }
    ui::ShapeLayer* track() const { return track_.get(); }
    bool isFilling() const { return link_ != nullptr; }

    std::string describe() const override;

private:
    std::shared_ptr<ui::ShapeLayer> createRingLayer(ui::Point center, double radius, ui::Color fill, double lineWidth,
                                                    ui::Color stroke, double strokeEnd);
    void updateProgress();
    void stopLink();

    std::string id_;
    std::shared_ptr<ui::ShapeLayer> ring_, disc_, track_;
    std::shared_ptr<ui::DisplayLink> link_;
    float step_ = 0;
    float lineWidth_ = 0;
    double strokeEnd_ = 0;
    std::shared_ptr<CircularProgressDelegate> delegate_;
};
