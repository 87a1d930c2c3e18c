/*
 * Draws a title bar whose right button changes its role with its content, and reports taps as
 * routed events. The picture or title on that button is the only state: it selects the event and a
 * title also widens the button, so the methods that change the content lay the bar out again.
 * Until one of them has run, a tap on the right button raises nothing.
 */
#include "dubbing/YCTitleHeadView.h"

#include "core/ScreenHelpers.h"
#include "dubbing/YCRouterEvents.h"

YCTitleHeadView::YCTitleHeadView(ui::Rect frame) : ui::View(frame)
{
    setName("titleHeadView");
    setBackgroundColor(ui::Color::rgb(233, 30, 99));
    back_ = std::make_shared<ui::Button>();
    back_->setName("back");
    back_->setImage(ui::Image::named("fanhui.png"));
    back_->addTarget([this](ui::Control&) { back(); }, ui::TouchUpInside);
    addSubview(back_);
    title_ = std::make_shared<ui::Label>();
    title_->setTextAlignment(ui::TextAlignment::Center);
    title_->setTextColor(ui::Color::whiteColor());
    title_->setFont(titleFont());
    addSubview(title_);
    right_ = std::make_shared<ui::Button>();
    right_->setName("rightButton");
    right_->setTitleColor(ui::Color::whiteColor());
    right_->titleLabel().setFont(ui::Font::system(ScreenHelpers::isTablet() ? 22 : 15));
    right_->addTarget([this](ui::Control&) { refresh(); }, ui::TouchUpInside);
    addSubview(right_);
    // Comes last because the layout dereferences the three children created above.
    layoutSubviews();
}

void YCTitleHeadView::layoutSubviews()
{
    const ui::Size size = bounds().size;
    const double side = size.height;
    back_->setFrame({0, 0, side, side});
    // A titled right button ("确定(3/3)") keeps its title clear of the bar's end: a tablet's title is larger.
    const double rightWidth = right_->hasTitle() ? (ScreenHelpers::isTablet() ? 160 : 100) : side;
    right_->setFrame({size.width - rightWidth, 0, rightWidth, side});
    // The right button's width is left free on both sides, although the back button may be
    // narrower, so the centred title stays in the middle of the bar. On a phone bar 375 wide with
    // a titled button, the title starts at 100 and is 175 wide.
    title_->setFrame({rightWidth, 0, size.width - 2 * rightWidth, side});
}

void YCTitleHeadView::setTitle(const std::string& title) { title_->setText(title); }

ui::Font YCTitleHeadView::titleFont() { return ui::Font::boldSystem(ScreenHelpers::isTablet() ? 32 : 18); }

ui::Image YCTitleHeadView::refreshPicture()
{
    const double side = ScreenHelpers::isTablet() ? 40 : 28;
    return ui::Image::named(ScreenHelpers::isTablet() ? "yc_filemVoice_refresh_iPad.png" : "yc_filemVoice_refresh.png",
                            {side, side});
}

void YCTitleHeadView::showRefresh()
{
    right_->setImage(refreshPicture());
    layoutSubviews();
}

void YCTitleHeadView::setSureTitle(const std::string& title)
{
    // The title must be set before the layout, which asks hasTitle for the button's width.
    right_->setTitle(title);
    layoutSubviews();
}

void YCTitleHeadView::back() { routerEvent(kRouterEventConfirmHeadEventNameBack, {}); }

void YCTitleHeadView::refresh()
{
    // The picture is tested first, so a button holding both a picture and a title refreshes and
    // does not confirm.
    if (right_->image(ui::Normal))
        routerEvent(kRouterEventConfirmHeadEventNameRefresh, {});
    else if (!right_->title(ui::Normal).empty())
        routerEvent(kRouterEventConfirmHeadEventNameConfirm, {});
}
