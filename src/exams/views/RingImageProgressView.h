#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>

// A circular picture with a progress ring around it: the download control of the paper rows and the playback
// and recording progress of the device checks. Reaching 1 posts "voiceDownloadCompleted" (object: the view).
class RingImageProgressView : public ui::View {
public:
    static constexpr const char* kCompletedNotification = "voiceDownloadCompleted";
    static constexpr unsigned kDefaultRadius = 50;
    static constexpr unsigned kDefaultThickness = 10;
    static constexpr unsigned kMaxThickness = 1000;

    // A view with the main screen's bounds and the overlay on.
    RingImageProgressView();
    explicit RingImageProgressView(ui::Rect frame);

    float progress() const { return progress_; }
    // Nothing when the value is the current one; else the arc's end moves to it without animation, and at 1 or
    // more the notification is posted (and the "complete" picture shown when needChangeIamge is on).
    void setProgress(float progress);
    // A stored 0 reads as 50; a radius wider than the view stores 50.
    unsigned radius() const { return radius_ == 0 ? kDefaultRadius : radius_; }
    void setRadius(unsigned radius);
    // A stored 0 reads as 10; more than 1000 stores 10.
    unsigned progressBorderThickness() const { return thickness_ == 0 ? kDefaultThickness : thickness_; }
    void setProgressBorderThickness(unsigned thickness);
    const std::optional<ui::Image>& imageToUpload() const { return imageToUpload_; }
    void setImageToUpload(std::optional<ui::Image> image);

    ui::Color trackColor = ui::Color::white(1);
    ui::Color progressColor = ui::Color::rgb(239, 239, 239);
    bool isOutLine = false;
    bool needChangeIamge = false;
    bool showOverlay = false;

    // The circular picture, made with the disc and the arc on first use.
    ui::ImageView& imageView();
    ui::ShapeLayer* overlayLayer() const { return overlayLayer_.get(); }
    ui::ShapeLayer* trackLayer() const { return trackLayer_.get(); }
    ui::ShapeLayer* progressLayer() const { return progressLayer_.get(); }

    // Joins the frontmost normal window when it has no parent, then opens: overlay, disc and picture.
    void show();
    void layoutSubviews() override;

private:
    void makeLayers();
    void makeOverlay();
    static std::shared_ptr<ui::View> layerHolder(std::shared_ptr<ui::ShapeLayer> layer);

    float progress_ = 0;
    unsigned radius_ = 0;
    unsigned thickness_ = 0;
    std::optional<ui::Image> imageToUpload_;
    std::shared_ptr<ui::ImageView> imageView_;
    // Each shape layer rides on a view of its own, so the disc paints under the picture and the arc over it.
    std::shared_ptr<ui::View> overlayHolder_, trackHolder_, progressHolder_;
    std::shared_ptr<ui::ShapeLayer> overlayLayer_, trackLayer_, progressLayer_;
};
