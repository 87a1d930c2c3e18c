#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <memory>

class ChatMorePanelView;

// What the chat's more panel asks of its screen; both are optional.
class ChatMorePanelDelegate {
public:
    virtual ~ChatMorePanelDelegate() = default;
    virtual void moreViewPhotoAction(ChatMorePanelView&) {}
    virtual void moreViewTakePicAction(ChatMorePanelView&) {}
};

// The chat's more panel: "图片" (a picture from the album) and "拍照" (one from the camera), 60-point pictures
// (96 on a tablet) with their titles below (inside the buttons, so a tap on a title presses its button), 10
// points from the top, in the first two of four places across the width; the panel is 150 points high (200
// on a tablet) once laid out. The type (group or not) does not change it.
class ChatMorePanelView : public ui::View {
public:
    ChatMorePanelView(ui::Rect frame, bool isGroup);

    void setDelegate(std::weak_ptr<ChatMorePanelDelegate> delegate) { delegate_ = std::move(delegate); }
    ui::Button& photoButton() { return *photoButton_; }
    ui::Button& takePicButton() { return *takePicButton_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Button> addButton(const char* title, const char* picture, const char* highlighted);

    std::weak_ptr<ChatMorePanelDelegate> delegate_;
    std::shared_ptr<ui::Button> photoButton_, takePicButton_;
};
