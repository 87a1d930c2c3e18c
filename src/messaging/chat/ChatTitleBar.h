#pragma once

#include "core/PictureTitleBar.h"

#include <functional>

// The title bar of the chat and the challenge result screen: the picture "Title.png" across the width, the
// back button "fanhui.png" on the left and the title centred in bold (20 points; 32 on a tablet). The other
// messaging screens' bars take its height and title type on a tablet (`BFBaseViewController`).
class ChatTitleBar : public PictureTitleBar {
public:
    // 44 points, 56 on a tablet.
    static double height();
    static ui::Font titleFont();

    ChatTitleBar(ui::Rect frame, std::function<void()> back);
};
