#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <string>

// The 35 emoticons of a chat text as a grid of buttons, and a delete key; a tap hands the emoji (or "" for
// delete) to `onPick`.
class ChatEmojiPanel : public ui::View {
public:
    static constexpr double kHeight = 180;

    explicit ChatEmojiPanel(ui::Rect frame);

    std::function<void(const std::string& emoji)> onPick;
    void layoutSubviews() override;
};
