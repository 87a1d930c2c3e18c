#include "messaging/chat/ChatMorePanelView.h"

#include "platform/ui/Label.h"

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
    layoutSubviews();
}

std::shared_ptr<ui::Button> ChatMorePanelView::addButton(const char* title, const char* picture, const char* highlighted)
{
    auto button = std::make_shared<ui::Button>();
    button->setName(title);
    button->setImage(ui::Image::named(picture));
    button->setImage(ui::Image::named(highlighted), ui::Highlighted);
    button->imageEdgeInsets = {0, 0, 24, 0};
    addSubview(button);
    auto label = std::make_shared<ui::Label>(ui::Rect{-10, 62, 80, 20}, title);
    label->setFont(ui::Font::system(15));
    label->setTextColor(ui::Color::black());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setUserInteractionEnabled(false);
    button->addSubview(label);
    return button;
}

void ChatMorePanelView::layoutSubviews()
{
    const double gap = (bounds().size.width - 240) / 5;
    photoButton_->setFrame({gap, 10, 60, 84});
    takePicButton_->setFrame({gap * 2 + 60, 10, 60, 84});
    ui::Rect frame = this->frame();
    if (frame.size.height != 150) {
        frame.size.height = 150;
        setFrame(frame);
    }
}
