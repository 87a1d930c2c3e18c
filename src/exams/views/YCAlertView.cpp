/*
 * Builds an alert box over a dimmed background: a title, then an upload bar or a message, then
 * buttons. initWithTitle stores the parts and runs layoutBox, where the title and body steps
 * return their bottom edge for the next one and every step adds its share to
 * box_.contentViewHeight, so positions and heights must be changed together. show() places the
 * view over the key window's content, and changeProgrssWithValue updates an upload while it runs.
 * A pressed button goes through buttonWithPressed, which hides the alert and passes the button's
 * index to the delegate.
 */
#include "exams/views/YCAlertView.h"

#include "exams/views/MPUtils.h"
#include "exams/views/YCHeight.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace {

constexpr double kGap = 18;
constexpr double kButtonHeight = 44;
// One button of 44 plus the line of 1 that separates it from the next.
constexpr double kButtonPitch = 45;
constexpr double kBoxTop = 16;
const char* const kTextColor = "#333333";
const char* const kLineColor = "#cccccc";
const char* const kBarColor = "#0066d0";
const char* const kPercentColor = "#666666";
const char* const kButtonColor = "#666666";
// Only measured, never shown: it fixes the height of the percentage label before any progress is
// known.
const char* const kUploadSample = "正在上传中...60%";

std::string uploadText(long percent) { return "正在上传中..." + std::to_string(percent) + "%"; }

} // namespace

// Makes the background only. The box comes from layoutBox, which is why show() and hide() test
// contentView_.
YCAlertView::YCAlertView() : View(ui::Device::current().screenBounds())
{
    backgroundView_ = std::make_shared<ui::View>(bounds());
    backgroundView_->setBackgroundColor(ui::Color::black());
    addSubview(backgroundView_);
}

std::shared_ptr<YCAlertView> YCAlertView::initWithTitle(std::optional<std::string> title, std::optional<std::string> message,
                                               std::string type, std::weak_ptr<YCAlertViewDelegate> delegate,
                                               std::vector<std::string> buttonTitles)
{
    auto alert = std::make_shared<YCAlertView>();
    alert->title_ = std::move(title);
    alert->message_ = std::move(message);
    alert->type_ = std::move(type);
    alert->delegate = std::move(delegate);
    alert->buttonTitleArray_ = std::move(buttonTitles);
    // Runs after make_shared because makeButton calls shared_from_this, which needs an existing
    // owner and so can't work in the constructor.
    alert->layoutBox();
    return alert;
}

ui::Size YCAlertView::textSize(const std::optional<std::string>& text, const ui::Font& font) const
{
    if (!text || text->empty()) return {0, 0};
    // Wraps at the box width less 40, which is 230 on a phone and 311 on a tablet; layoutBox must
    // therefore set the width before any text is measured.
    return ui::FontMetrics::shared().sizeOf(*text, font, box_.contentViewWidth - 40);
}

void YCAlertView::layoutBox()
{
    box_.contentViewWidth = MPUtils::deviceIsIpad() ? 351 : 270;
    box_.contentViewHeight = kBoxTop;
    contentView_ = std::make_shared<ui::View>();
    contentView_->setBackgroundColor(ui::Color::white(1));
    contentView_->layer().cornerRadius = 5;
    contentView_->setClipsToBounds(true);

    const double titleBottom = layoutTitle();
    double bodyBottom = titleBottom;
    // The upload type wins over a message, which is then not shown. A null message adds nothing,
    // while an empty one still adds its gap of 18.
    if (type_ == kTypeUpload) bodyBottom = layoutUploadBody(titleBottom + kGap);
    else if (message_) bodyBottom = layoutMessageBody(titleBottom + kGap);

    // Without titles there is no line and no gap, and the side-by-side layout never divides by a
    // count of 0.
    if (!buttonTitleArray_.empty()) {
        if (type_ == kTypeFinish) layoutStackedButtons(bodyBottom + kGap);
        else layoutSideBySideButtons(bodyBottom + kGap);
    }
    contentView_->setFrame({0, 0, box_.contentViewWidth, box_.contentViewHeight});
    contentView_->setCenter(bounds().center());
    addSubview(contentView_);
}

// The title view is added even without a title, with size 0, so that its bottom edge of 16 gives
// the body its starting point. A title 20 high moves that edge to 36.
double YCAlertView::layoutTitle()
{
    const ui::Font font = ui::Font::boldSystem(YCHeight::sized(20, 17));
    const ui::Size size = textSize(title_, font);
    titleView_ = std::make_shared<ui::View>(ui::Rect{(box_.contentViewWidth - size.width) / 2, kBoxTop, size.width,
                                                     size.height});
    if (title_ && !title_->empty()) {
        titleLabel_ = std::make_shared<ui::Label>(ui::Rect{{0, 1}, size}, *title_);
        titleLabel_->setTextColor(ui::Color::hex(kTextColor));
        titleLabel_->setFont(font);
        titleLabel_->setTextAlignment(ui::TextAlignment::Center);
        titleLabel_->setNumberOfLines(0);
        titleLabel_->setLineBreakMode(ui::LineBreakMode::WordWrapping);
        titleView_->addSubview(titleLabel_);
    }
    contentView_->addSubview(titleView_);
    box_.contentViewHeight += size.height;
    return titleView_->frame().maxY();
}

double YCAlertView::layoutUploadBody(double top)
{
    const ui::Font font = ui::Font::system(YCHeight::sized(18, 15));
    // The height comes from the sample text, so the layout stays the same as the percentage
    // changes.
    const double h = textSize(std::string(kUploadSample), font).height;
    const double width = box_.contentViewWidth - 46;
    bodyView_ = std::make_shared<ui::View>(ui::Rect{23, top, width, h + 8});
    progressView_ = std::make_shared<ui::ProgressView>(ui::Rect{0, 0, width, 8});
    progressView_->trackTintColor = ui::Color::hex(kLineColor);
    progressView_->progressTintColor = ui::Color::hex(kBarColor);
    bodyView_->addSubview(progressView_);
    progressLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 8 + 9, width, h}, uploadText(0));
    progressLabel_->setFont(font);
    progressLabel_->setTextColor(ui::Color::hex(kPercentColor));
    progressLabel_->setTextAlignment(ui::TextAlignment::Center);
    bodyView_->addSubview(progressLabel_);
    contentView_->addSubview(bodyView_);
    box_.contentViewHeight += bodyView_->frame().size.height + kGap;
    return bodyView_->frame().maxY();
}

// Needs a message that is not null, which layoutBox checks before the call. The body is centred by
// the measured text width, while its lines keep the label's own alignment.
double YCAlertView::layoutMessageBody(double top)
{
    const ui::Font font = ui::Font::system(YCHeight::sized(17, 14));
    const ui::Size size = textSize(message_, font);
    bodyView_ = std::make_shared<ui::View>(ui::Rect{(box_.contentViewWidth - size.width) / 2, top, size.width,
                                                    size.height});
    messageLabel_ = std::make_shared<ui::Label>(ui::Rect{{0, 0}, size}, *message_);
    messageLabel_->setTextColor(ui::Color::hex(kTextColor));
    messageLabel_->setFont(font);
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    bodyView_->addSubview(messageLabel_);
    contentView_->addSubview(bodyView_);
    box_.contentViewHeight += size.height + kGap;
    return bodyView_->frame().maxY();
}

void YCAlertView::layoutStackedButtons(double lineTop)
{
    const std::size_t count = buttonTitleArray_.size();
    // Must agree with the positions below: with a body ending at 100 and 3 buttons, the line lies
    // at 118, the buttons start at 119, 164 and 209, and the last ends at 253, which is 100 + 18 +
    // 3 × 45.
    box_.contentViewHeight += kButtonPitch * double(count) + kGap;
    const double width = box_.contentViewWidth;
    addLine({0, lineTop, width, 1});
    const ui::Font font = ui::Font::boldSystem(YCHeight::sized(18, 15));
    for (std::size_t i = 0; i < count; ++i) {
        const double top = lineTop + 1 + kButtonPitch * double(i);
        makeButton(i, {0, top, width, kButtonHeight}, font);
        // Lines go only between buttons; the last one ends at the bottom of the box.
        if (i + 1 < count) addLine({0, top + kButtonHeight, width, 1});
    }
}

void YCAlertView::layoutSideBySideButtons(double lineTop)
{
    const std::size_t count = buttonTitleArray_.size();
    // With a body ending at 100 the line lies at 118 and the buttons run from 119 to 163, the new
    // height of the box.
    box_.contentViewHeight += kGap + 1 + kButtonHeight;
    addLine({0, lineTop, box_.contentViewWidth, 1});
    // The buttons share the width equally: two on a phone get 135 each.
    const double width = box_.contentViewWidth / double(count);
    const ui::Font font = ui::Font::system(YCHeight::sized(18, 15));
    for (std::size_t i = 0; i < count; ++i) {
        const double left = width * double(i);
        makeButton(i, {left, lineTop + 1, width, kButtonHeight}, font);
        if (i + 1 < count) addLine({left + width, lineTop + 1, 1, kButtonHeight});
    }
}

std::shared_ptr<ui::Button> YCAlertView::makeButton(std::size_t index, ui::Rect frame, ui::Font font)
{
    auto button = std::make_shared<ui::Button>(frame);
    button->setTitle(buttonTitleArray_[index]);
    button->setTitleColor(ui::Color::hex(kButtonColor));
    button->titleLabel().setFont(font);
    button->titleLabel().setTextAlignment(ui::TextAlignment::Center);
    // The tag is the title's index and is what the delegate receives. Buttons are made in title
    // order, so the same index finds them in buttonArray_.
    button->setTag(static_cast<int>(index));
    // The alert owns its buttons, so a strong pointer in the target would form a cycle.
    std::weak_ptr<YCAlertView> weak = std::static_pointer_cast<YCAlertView>(shared_from_this());
    button->addTarget([weak](ui::Control& sender) {
        if (auto alert = weak.lock()) alert->buttonWithPressed(sender.tag());
    }, ui::TouchUpInside);
    contentView_->addSubview(button);
    buttonArray_.push_back(button);
    return button;
}

void YCAlertView::addLine(ui::Rect frame)
{
    auto line = std::make_shared<ui::View>(frame);
    line->setBackgroundColor(ui::Color::hex(kLineColor));
    contentView_->addSubview(line);
}

void YCAlertView::show()
{
    ui::Window* window = ui::Application::shared().keyWindow();
    // Without a key window, or with one that has no subviews, nothing is shown.
    if (!window || window->subviews().empty()) return;
    ui::View& top = *window->subviews().back();
    // Stops the animations on the layers of the views already there; this view joins afterwards,
    // so its own are not affected.
    for (const auto& child : top.subviews()) child->layer().removeAllAnimations();
    top.addSubview(shared_from_this());

    // The view's own alpha is set to the value at which the animation ends, so the background
    // stays at 0.6 afterwards.
    backgroundView_->setAlpha(0.6);
    backgroundView_->layer().addAnimation(ui::LayerAnimation::basic("opacity", 0.0, 0.6, 0.35), "showBackground");
    if (!contentView_) return;
    // The box starts at 0.9 of its size, overshoots to 1.1 and settles at 1.0 within 0.3 seconds.
    auto pop = ui::LayerAnimation::keyframes("transform.scale", {0.9, 1.1, 1.0}, {}, 0.3);
    pop->fillForwards = true;
    contentView_->layer().addAnimation(pop, "transform");
}

void YCAlertView::hide()
{
    if (contentView_) contentView_->setHidden(true);
    backgroundView_->setAlpha(0);
    backgroundView_->layer().addAnimation(ui::LayerAnimation::basic("opacity", std::nullopt, 0, 0.35), "fadeIn");
    removeFromSuperview();
}

long YCAlertView::uploadPercent(double value)
{
    // Rounded to a millionth first, so that 0.07 × 100 = 7.000000000000001 reads 7 and not 8.
    const double hundredths = std::round(value * 100 * 1e6) / 1e6;
    // Rounds up, so 0.601 gives 60.1 and reads 61. The value is not limited to 1: 1.2 reads 120.
    return static_cast<long>(std::ceil(hundredths));
}

// The bar and its label exist only in the upload type; for other types the call does nothing.
void YCAlertView::changeProgrssWithValue(double value)
{
    if (progressView_) progressView_->setProgress(value, true);
    if (progressLabel_) progressLabel_->setText(uploadText(uploadPercent(value)));
}

// An index past the last button is ignored, and a colour or font that is not given leaves the
// present one in place.
void YCAlertView::setbuttonTitleColor(std::optional<ui::Color> color, std::optional<ui::Font> font, std::size_t index)
{
    if (index >= buttonArray_.size()) return;
    ui::Button& button = *buttonArray_[index];
    if (color) button.setTitleColor(*color);
    if (font) button.titleLabel().setFont(*font);
}

void YCAlertView::buttonWithPressed(int tag)
{
    // hide() takes the view out of its parent, which may hold the last reference; this one keeps
    // the alert alive until the delegate has been called with it.
    auto keep = shared_from_this();
    hide();
    if (auto listener = delegate.lock()) listener->alertViewClickedButtonAtIndex(*this, tag);
}
