/*
 * Builds the views of an alert once, in the constructor, and fits them to a set of texts each time
 * content is set. The layout runs from top to bottom on one running height, y, which ends as the
 * height of the box. Showing measures no text: it centres the box at its present size in the
 * topmost window, so the content has to be set first. A button press goes to the delegate, if it
 * still lives, and then removes the alert.
 */
#include "listening/MHAlertView.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewAnimator.h"
#include "platform/ui/Window.h"

namespace {
const ui::Color kLightGrey = ui::Color::white(0.83);

std::shared_ptr<ui::Label> makeLabel(ui::Color color, double size)
{
    auto label = std::make_shared<ui::Label>();
    label->setTextColor(color);
    label->setFont(ui::Font::system(size));
    label->setTextAlignment(ui::TextAlignment::Center);
    // Zero means no limit on lines, so long texts wrap and place() can measure their full height.
    label->setNumberOfLines(0);
    return label;
}

std::shared_ptr<ui::Button> makeButton(const char* picture, ui::Color titleColor, int tag, double size)
{
    auto button = std::make_shared<ui::Button>();
    button->setBackgroundImage(ui::Image::named(picture));
    button->setTitleColor(titleColor);
    button->titleLabel().setFont(ui::Font::boldSystem(size));
    button->setTag(tag);
    return button;
}
} // namespace

// The alert has to be owned by a shared_ptr, because show() and press() call shared_from_this().
std::shared_ptr<MHAlertView> MHAlertView::make(Content content, std::weak_ptr<MHAlertViewDelegate> delegate)
{
    auto alert = std::make_shared<MHAlertView>();
    alert->setContentDictionary(std::move(content));
    alert->setDelegate(std::move(delegate));
    return alert;
}

MHAlertView::MHAlertView()
{
    const bool pad = ScreenHelpers::isTablet();
    setBackgroundColor(ui::Color::rgb(135, 135, 135, 0.3));
    container_ = std::make_shared<ui::View>();
    container_->setBackgroundColor(ui::Color::whiteColor());
    container_->layer().borderWidth = 1;
    container_->layer().borderColor = kLightGrey;
    container_->layer().cornerRadius = 5;
    container_->setClipsToBounds(true);
    title_ = makeLabel(ui::Color::black(), pad ? 26 : 20);
    message_ = makeLabel(ui::Color::gray(), pad ? 18 : 14);
    otherMessage_ = makeLabel(ui::Color::black(), pad ? 26 : 18);
    divider_ = std::make_shared<ui::View>();
    divider_->setBackgroundColor(kLightGrey);
    cancel_ = makeButton("bt_bg", ui::Color::black(), 0, pad ? 26 : 20);
    confirm_ = makeButton("bt_bgblue", ui::Color::whiteColor(), 1, pad ? 26 : 20);
    for (const auto& button : {cancel_, confirm_}) {
        // The handler holds a plain `this`: the alert owns the button, so a shared pointer here
        // would make a cycle and keep both alive. The tag given above is what press() reports.
        button->addTarget([this](ui::Control& sender) { press(static_cast<ui::Button&>(sender)); }, ui::TouchUpInside);
        button->setHidden(true);
    }
    // The element type is spelled out because labels, buttons and plain views have no common type
    // to deduce.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{title_, message_, otherMessage_, divider_,
                                                                              cancel_, confirm_})
        container_->addSubview(view);
    addSubview(container_);
}

double MHAlertView::place(ui::Label& label, const std::string& text, double width, double top)
{
    label.setText(text);
    label.setHidden(false);
    // The width is the real limit; the height is just large enough not to cut wrapped text.
    const ui::Size fitted = label.sizeThatFits({width, 10000});
    label.setFrame({0, top, fitted.width, fitted.height});
    return top + fitted.height;
}

void MHAlertView::setContentDictionary(Content content)
{
    // Stored before anything is looked up, since text() returns pointers into content_; the map
    // must not change while they are in use.
    content_ = std::move(content);
    const bool pad = ScreenHelpers::isTablet();
    const double m = pad ? 80 : 30, W = ui::Device::current().screenSize().width - 2 * m, s = 0.2 * m, h = 0.5 * m;
    const auto text = [&](const char* key) -> const std::string* {
        auto found = content_.find(key);
        return found == content_.end() ? nullptr : &found->second;
    };
    auto centre = [&](ui::View& view) {
        ui::Rect frame = view.frame();
        frame.origin.x = (W - frame.size.width) / 2;
        view.setFrame(frame);
    };
    // The picture is made anew for each content, so the old one must go first or a second call
    // would leave it in the box.
    if (playover_) playover_->removeFromSuperview();
    playover_.reset();
    double y = 2 * s;
    title_->setHidden(true);
    if (const auto* title = text(NSAlertViewTitleName)) {
        place(*title_, *title, W, h);
        centre(*title_);
        y = h + title_->frame().maxY();
        if (*title == "播放完毕") {
            const double w = pad ? 24 : 18, ht = pad ? 18 : 15;
            playover_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, w, ht}, ui::Image::named("playover"));
            // Hung on the left edge of the centred title, so it must come after centre(). On a
            // phone w is 18: the picture's centre is 14.4 left of the text, which leaves a gap of
            // 5.4.
            playover_->setCenter({title_->frame().origin.x - 0.8 * w, title_->frame().midY()});
            container_->addSubview(playover_);
        }
    }
    message_->setHidden(true);
    if (const auto* message = text(NSAlertViewMessage)) {
        // y already includes the gap h below the title; taking it off again puts the message
        // directly under the title.
        place(*message_, *message, W - m, y - h);
        centre(*message_);
        y = h + message_->frame().maxY();
    } else {
        y += s;
    }
    // Below a message y is 0.5 m past its bottom, so the line falls 0.2 m under the text: 6 points
    // on a phone, where m is 30.
    divider_->setFrame({0, y - 0.3 * m, W, 0.5});
    otherMessage_->setHidden(true);
    if (const auto* other = text(NSAlertViewOtherMessage)) {
        place(*otherMessage_, *other, W - m, y);
        centre(*otherMessage_);
        y = h + otherMessage_->frame().maxY();
    } else {
        y += s;
    }
    const double bw = pad ? 180 : 100, bh = pad ? 60 : 36;
    const auto* cancel = text(NSAlertViewcancelName);
    const auto* confirm = text(NSAlertViewconfirmName);
    cancel_->setHidden(!cancel);
    confirm_->setHidden(!confirm);
    if (cancel) cancel_->setTitle(*cancel);
    if (confirm) confirm_->setTitle(*confirm);
    // Two buttons stand h in from either side, a single one is centred at 80% of the width. On a
    // phone 320 wide W is 260: the pair starts at 15 and 145, a lone button at 26 with width 208.
    if (cancel && confirm) {
        cancel_->setFrame({h, y, bw, bh});
        confirm_->setFrame({W - h - bw, y, bw, bh});
    } else if (cancel || confirm) {
        (cancel ? cancel_ : confirm_)->setFrame({0.1 * W, y, 0.8 * W, bh});
    }
    if (cancel || confirm) y = h + y + bh;
    // Only the size changes here; the origin stays until show() centres the box.
    container_->setFrame({container_->frame().origin.x, container_->frame().origin.y, W, y});
}

void MHAlertView::show()
{
    ui::Window* window = ui::Application::shared().topmostWindow();
    if (!window) return;
    setFrame(window->bounds());
    container_->setCenter({bounds().midX(), bounds().midY()});
    window->addSubview(shared_from_this());
    setAlpha(0);
    ui::ViewAnimator::shared().animate(kFadeSeconds, [this] { setAlpha(1); });
}

void MHAlertView::dismiss() { removeFromSuperview(); }

void MHAlertView::press(ui::Button& button)
{
    // Holds the alert until the end of the call, as the delegate may drop the last other reference
    // to it.
    auto keep = shared_from_this();
    if (auto delegate = delegate_.lock()) delegate->alertViewDidClickButtonAtIndex(*this, button.tag());
    dismiss();
}
