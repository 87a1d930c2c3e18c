/*
 * Draws a round picture with a filled disc beneath it and a progress arc above. The parts are made
 * on the first call of imageView(), closed and transparent until show() opens them. The radius and
 * thickness setters only store a value and ask for a layout, where layoutSubviews works out the
 * frames and arcs, while setProgress moves the arc's end directly. show() also finds a window when
 * the view has no parent.
 */
#include "exams/views/RingImageProgressView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kOpening = 0.2;
const char* const kCompletePicture = "yc_paperList_complete";

// Only describes the run from 0 to 1; show() also sets the layer's own property to its end value.
std::shared_ptr<ui::LayerAnimation> opening(const std::string& keyPath)
{
    auto animation = ui::LayerAnimation::basic(keyPath, 0.0, 1.0, kOpening);
    animation->curve = ui::AnimationCurve::EaseOut;
    return animation;
}

} // namespace

RingImageProgressView::RingImageProgressView() : View(ui::Device::current().screenBounds()) { showOverlay = true; }

RingImageProgressView::RingImageProgressView(ui::Rect frame) : View(frame) {}

void RingImageProgressView::setRadius(unsigned radius)
{
    // Compared with the frame's width at the time of the call, so set the frame first: in a view
    // 80 wide, 81 stores 50.
    radius_ = radius > frame().size.width ? kDefaultRadius : radius;
    setNeedsLayout();
}

void RingImageProgressView::setProgressBorderThickness(unsigned thickness)
{
    thickness_ = thickness > kMaxThickness ? kDefaultThickness : thickness;
    setNeedsLayout();
}

void RingImageProgressView::setImageToUpload(std::optional<ui::Image> image)
{
    // An equal picture returns before imageView() is called, so passing none to a fresh view
    // creates no layers.
    if (image == imageToUpload_) return;
    imageToUpload_ = std::move(image);
    imageView().setImage(imageToUpload_);
}

ui::ImageView& RingImageProgressView::imageView()
{
    if (!imageView_) makeLayers();
    return *imageView_;
}

std::shared_ptr<ui::View> RingImageProgressView::layerHolder(std::shared_ptr<ui::ShapeLayer> layer)
{
    auto holder = std::make_shared<ui::View>();
    holder->setUserInteractionEnabled(false);
    holder->layer().addSublayer(std::move(layer));
    return holder;
}

void RingImageProgressView::makeLayers()
{
    trackLayer_ = std::make_shared<ui::ShapeLayer>();
    trackLayer_->opacity = 0;
    // Scale 0 here and mask scale 0 on the picture below are the closed state from which show()
    // opens.
    trackLayer_->transform = ui::AffineTransform::scale(0, 0);
    trackHolder_ = layerHolder(trackLayer_);
    addSubview(trackHolder_);

    imageView_ = std::make_shared<ui::ImageView>();
    imageView_->setContentMode(ui::ContentMode::AspectFill);
    imageView_->setBackgroundColor(ui::Color::white(1));
    imageView_->setClipsToBounds(true);
    imageView_->layer().circularMaskScale = 0.0;
    addSubview(imageView_);

    progressLayer_ = std::make_shared<ui::ShapeLayer>();
    progressLayer_->disablesActions = true;
    progressHolder_ = layerHolder(progressLayer_);
    addSubview(progressHolder_);
    // layoutSubviews tests only imageView_ but uses all three parts, so the layout may run only
    // once the arc exists too.
    setNeedsLayout();
    layoutIfNeeded();
}

// The colours and isOutLine are plain fields read here, so a change to them shows at the next
// layout.
void RingImageProgressView::layoutSubviews()
{
    if (!imageView_) return;
    const double r = radius();
    const double t = progressBorderThickness();
    const ui::Rect whole = bounds();
    const ui::Point centre{whole.size.width / 2, whole.size.height / 2};

    imageView_->setFrame({centre.x - r, centre.y - r, 2 * r, 2 * r});
    imageView_->layer().cornerRadius = r;

    trackHolder_->setFrame({{0, 0}, whole.size});
    trackLayer_->frame = {{0, 0}, whole.size};
    // With radius 50 and thickness 10 the disc reaches 55, leaving a rim of 5 around the picture.
    trackLayer_->arc = ui::ArcPath{centre, r + t / 2, 0, 2 * M_PI, true};
    trackLayer_->fillColor = trackColor;
    trackLayer_->strokeColor = ui::Color::clear();
    trackLayer_->lineWidth = 0;

    progressHolder_->setFrame({{0, 0}, whole.size});
    progressLayer_->frame = {{0, 0}, whole.size};
    // The arc is half the thickness wide. With radius 50 and thickness 10 its middle lies at 47.5
    // and it covers 45 to 50, over the picture's edge; with isOutLine it lies at 52.5 and covers
    // the rim from 50 to 55. It starts at the top.
    progressLayer_->arc = ui::ArcPath{centre, isOutLine ? r + t / 4 : r - t / 4, -M_PI / 2, 3 * M_PI / 2, true};
    progressLayer_->strokeColor = progressColor;
    progressLayer_->fillColor = ui::Color::clear();
    progressLayer_->lineWidth = t / 2;
    progressLayer_->strokeEnd = std::clamp(double(progress_), 0.0, 1.0);
}

void RingImageProgressView::setProgress(float progress)
{
    // Repeating 1 posts no second notification, but going from 1 to 1.2 does, since progress_ is
    // stored unclamped.
    if (progress == progress_) return;
    progress_ = progress;
    // Before the layers exist the value is only stored, and layoutSubviews applies it later.
    if (progressLayer_) progressLayer_->strokeEnd = std::clamp(double(progress_), 0.0, 1.0);
    if (progress_ < 1) return;
    fnd::NotificationCenter::defaultCenter().post(kCompletedNotification, this);
    if (needChangeIamge) imageView().setImage(ui::Image::named(kCompletePicture));
}

void RingImageProgressView::makeOverlay()
{
    // Made once, with the size the frame has at that moment, and inserted at index 0 to lie
    // beneath the disc.
    if (overlayLayer_) return;
    overlayLayer_ = std::make_shared<ui::ShapeLayer>();
    overlayLayer_->frame = {{0, 0}, frame().size};
    overlayLayer_->rectPath = ui::Rect{{0, 0}, frame().size};
    overlayLayer_->fillColor = ui::Color::rgb(33, 33, 33, 0.3);
    overlayLayer_->strokeColor = ui::Color::clear();
    overlayLayer_->lineWidth = 0;
    overlayHolder_ = layerHolder(overlayLayer_);
    overlayHolder_->setFrame({{0, 0}, frame().size});
    insertSubview(overlayHolder_, 0);
}

void RingImageProgressView::show()
{
    if (!superview()) {
        const auto windows = ui::Application::shared().windows();
        // Walks from the back of the list, where the frontmost window stands, and stops at the
        // first one of normal level.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            if ((*it)->windowLevel() != ui::Window::kNormalLevel) continue;
            (*it)->addSubview(shared_from_this());
            break;
        }
    }
    // Called for its side effect: the track layer and the picture used below must exist.
    imageView();
    if (showOverlay) {
        makeOverlay();
        overlayLayer_->opacity = 1;
        overlayLayer_->addAnimation(opening("opacity"), "overlayOpening");
    }
    trackLayer_->opacity = 1;
    trackLayer_->transform = ui::AffineTransform::identity();
    trackLayer_->addAnimation(opening("transform.scale"), "discGrowing");
    trackLayer_->addAnimation(opening("opacity"), "discFading");
    imageView_->layer().circularMaskScale = 1.0;
}
