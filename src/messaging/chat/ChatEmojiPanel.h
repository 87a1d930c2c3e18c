#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/View.h"

#include <functional>
#include <string>
#include <vector>

// The 35 emoticons of a chat text as a grid of buttons spread over the panel's width, and a delete key; a tap
// hands the emoji (or "" for delete) to `onPick`. A tablet sets them larger, in more columns.
class ChatEmojiPanel : public ui::View {
public:
    // The panel's height: 180 points on a phone (five rows of eight), 208 on a tablet (three rows of twelve).
    static double height();

    explicit ChatEmojiPanel(ui::Rect frame);

    std::function<void(const std::string& emoji)> onPick;
    void layoutSubviews() override;

private:
    static int columns();
    static double rowHeight();
    static double faceSize();
    static ui::Font deleteKeyFont(const std::vector<std::string>& faces);
};
