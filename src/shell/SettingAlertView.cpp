/*
 * Builds a fixed-size popup and places it, with its cover, in the view of the topmost presented
 * screen. make creates and fills it, show attaches it, and showMessage does both in turn. Both
 * buttons end in dismissAlert, which runs dismissBlock and takes popup and cover off the host; the
 * action button runs clickBlock before that.
 */
#include "shell/SettingAlertView.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewAnimator.h"
#include "platform/ui/ViewController.h"

namespace {

// Positions are those of a phone; a tablet doubles them.
double scale() { return ScreenHelpers::isTablet() ? 2 : 1; }

// On a tablet {40, 278, 160, 40} becomes {80, 556, 320, 80}.
ui::Rect scaled(ui::Rect r)
{
    const double s = scale();
    return {r.origin.x * s, r.origin.y * s, r.size.width * s, r.size.height * s};
}

} // namespace

SettingAlertView::SettingAlertView(ui::Rect frame) : ui::View(frame) {}

std::shared_ptr<SettingAlertView> SettingAlertView::make(const std::string& title, const std::string& content,
                                                         const std::string& buttonTitle)
{
    // The constructor is private, so make_shared couldn't call it.
    std::shared_ptr<SettingAlertView> popup(new SettingAlertView(scaled({0, 0, 240, 320})));
    popup->build(title, content, buttonTitle);
    return popup;
}

void SettingAlertView::build(const std::string& title, const std::string& content, const std::string& buttonTitle)
{
    const bool tablet = ScreenHelpers::isTablet();
    setBackgroundColor(ui::Color::whiteColor());
    layer().cornerRadius = 5;
    setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
    title_ = std::make_shared<ui::Label>(scaled({0, 5, 240, 25}), title);
    title_->setFont(ui::Font::boldSystem(tablet ? 35 : 20));
    title_->setTextAlignment(ui::TextAlignment::Center);
    const double titleBottom = title_->frame().origin.y + title_->frame().size.height;
    // Starts above the title's bottom edge: on a phone 30 - 35 gives -5, and the label runs from
    // there to 315.
    content_ = std::make_shared<ui::Label>(ui::Rect{16 * scale(), titleBottom - 35 * scale(), 208 * scale(), 320 * scale()},
                                           content);
    content_->setFont(ui::Font::system(tablet ? 28 : 16));
    content_->setNumberOfLines(0);
    content_->setTextAlignment(ui::TextAlignment::Center);
    button_ = std::make_shared<ui::Button>(scaled({40, 278, 160, 40}));
    button_->setBackgroundImage(ui::Image::named("XM"));
    button_->setTitle(buttonTitle);
    button_->titleLabel().setFont(ui::Font::system(tablet ? 28 : 16));
    button_->setTitleColor(ui::Color::rgb(47, 159, 255));
    auto line = std::make_shared<ui::View>(scaled({0, 270, 240, 0.5}));
    line->setBackgroundColor(ui::Color::black());
    line->setAlpha(0.3);
    close_ = std::make_shared<ui::Button>(scaled({215, 0, 25, 25}));
    close_->setImage(ui::Image::named(tablet ? "btn_close_ipad" : "btn_close_normal.png"));
    // Later views lie on top. The title spans the full width and the content label reaches under
    // the action button, so both buttons must follow them to receive their taps.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{title_, content_, line, button_, close_})
        addSubview(view);
    // A raw pointer, because the popup owns these buttons and a shared one in their actions would
    // keep it alive in a cycle.
    SettingAlertView* self = this;
    button_->addTarget([self](ui::Control&) { self->ClickBtnEvent(); }, ui::TouchUpInside);
    close_->addTarget([self](ui::Control&) { self->dismissAlert(); }, ui::TouchUpInside);
}

std::shared_ptr<SettingAlertView> SettingAlertView::showMessage(const std::string& title, const std::string& content,
                                                                const std::string& buttonTitle, ui::ViewController& screen)
{
    auto popup = make(title, content, buttonTitle);
    popup->show(screen);
    popup->clickBlock = [] {};
    return popup;
}

void SettingAlertView::show(ui::ViewController& screen)
{
    ui::ViewController* top = &screen;
    while (top->presentedViewController()) top = top->presentedViewController();
    ui::View& host = top->view();
    const ui::Rect bounds = ScreenHelpers::isTablet() ? ui::Rect{{0, 0}, ui::Device::current().screenSize()}
                                                             : host.bounds();
    const ui::Size size = frame().size;
    // A start position off centre: on a 320 by 480 view the phone popup's origin is 10, 60, and
    // the centring below moves it to 40, 80.
    setFrame({(bounds.size.width - size.width) / 2 - 30, (bounds.size.height - size.height) / 2 - 20, size.width,
              size.height});
    setAlpha(0);
    auto cover = std::make_shared<ui::Button>(host.bounds());
    cover->setBackgroundColor(ui::Color::gray());
    cover->setAlpha(0.5);
    cover_ = cover;
    // The cover goes in first so that the popup lies above it.
    host.addSubview(cover_);
    host.addSubview(shared_from_this());
    // Moving in: at once to the centre, nearly opaque.
    ui::ViewAnimator::shared().animate(0, [this, bounds] {
        setCenter({bounds.size.width / 2, bounds.size.height / 2});
        setAlpha(0.9);
    });
}

void SettingAlertView::ClickBtnEvent()
{
    if (clickBlock) clickBlock();
    dismissAlert();
}

void SettingAlertView::dismissAlert()
{
    // Removing the popup from its host may release the last owner while this method still runs, so
    // a local reference holds it to the end.
    auto keep = shared_from_this();
    if (dismissBlock) dismissBlock();
    if (cover_) cover_->removeFromSuperview();
    cover_.reset();
    removeFromSuperview();
}
