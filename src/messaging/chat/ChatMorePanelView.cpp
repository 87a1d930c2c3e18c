/*
 * Lays out the chat's extra panel with a photo and a camera button and passes their taps to the
 * delegate. The constructor builds both buttons and then lays them out, which also sets the
 * panel's own height. The delegate is held weakly, so a tap after it is gone does nothing.
 */
#include "messaging/chat/ChatMorePanelView.h"

#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/Label.h"

namespace {

// The picture's side, the title's height below it and the panel's height: the phone's 60, 24 and 150, a
// tablet's larger.
double pictureSide() { return ui::KitTypeSizes::pick(60, 96); }
double titleHeight() { return ui::KitTypeSizes::pick(24, 36); }
double panelHeight() { return ui::KitTypeSizes::pick(150, 200); }

} // namespace

ChatMorePanelView::ChatMorePanelView(ui::Rect frame, bool) : ui::View(frame)
{
    setName("moreView");
    setBackgroundColor(ui::Color::whiteColor());
    photoButton_ = addButton("图片", "chatBar_colorMore_photo.png", "chatBar_colorMore_photoSelected");
    photoButton_->addTarget([this](ui::Control&) {
        if (auto delegate = delegate_.lock()) delegate->moreViewPhotoAction(*this);
    }, ui::TouchUpInside);
    takePicButton_ = addButton("拍照", "chatBar_colorMore_camera.png", "chatBar_colorMore_cameraSelected");
    takePicButton_->addTarget([this](ui::Control&) {
        if (auto delegate = delegate_.lock()) delegate->moreViewTakePicAction(*this);
    }, ui::TouchUpInside);
    // Has to come after both buttons exist, because the layout uses them without a null check.
    layoutSubviews();
}

std::shared_ptr<ui::Button> ChatMorePanelView::addButton(const char* title, const char* picture, const char* highlighted)
{
    auto button = std::make_shared<ui::Button>();
    button->setName(title);
    // The pictures fill their square on either device.
    const double side = pictureSide();
    button->setImage(ui::Image::named(picture, {side, side}));
    button->setImage(ui::Image::named(highlighted, {side, side}), ui::Highlighted);
    // The bottom inset keeps the picture out of the title's strip.
    button->imageEdgeInsets = {0, 0, titleHeight(), 0};
    addSubview(button);
    // On a phone the title sits at y 62, 80 wide and 20 high, in a button of 60 by 84, so it
    // reaches 10 points past each side.
    auto label = std::make_shared<ui::Label>(ui::Rect{-10, side + 2, side + 20, titleHeight() - 4}, title);
    label->setFont(ui::Font::system(ui::KitTypeSizes::pick(15, 22)));
    label->setTextColor(ui::Color::black());
    label->setTextAlignment(ui::TextAlignment::Center);
    // Lets a tap on the title reach the button.
    label->setUserInteractionEnabled(false);
    button->addSubview(label);
    return button;
}

void ChatMorePanelView::layoutSubviews()
{
    // Spaced as a row of four, with only the first two places used. At a width of 320 on a phone
    // the gap is (320 - 240) / 5 = 16, which puts the buttons at x 16 and 92.
    const double side = pictureSide(), gap = (bounds().size.width - 4 * side) / 5;
    photoButton_->setFrame({gap, 10, side, side + titleHeight()});
    takePicButton_->setFrame({gap * 2 + side, 10, side, side + titleHeight()});
    ui::Rect frame = this->frame();
    // The height given by the caller is replaced. The check keeps the frame from being set again
    // once it fits, so a layout pass caused by setFrame() ends here.
    if (frame.size.height != panelHeight()) {
        frame.size.height = panelHeight();
        setFrame(frame);
    }
}
