#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <functional>
#include <memory>
#include <string>

// The title bar of the chat and the challenge result screen: the picture "Title.png" across the width, the
// back button "fanhui.png" on the left and the title centred in bold (20 points; 32 on a tablet).
class ChatTitleBar : public ui::ImageView {
public:
    static double height();

    ChatTitleBar(ui::Rect frame, std::function<void()> back);

    ui::Label& titleLabel() { return *title_; }
    ui::Button& backButton() { return *back_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Button> back_;
    std::shared_ptr<ui::Label> title_;
};
