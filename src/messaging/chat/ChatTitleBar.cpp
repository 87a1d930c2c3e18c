/*
 * Picks the chat title bar's height and title type by device and passes fixed picture names to
 * `PictureTitleBar`.
 */
#include "messaging/chat/ChatTitleBar.h"

#include "core/ScreenHelpers.h"

double ChatTitleBar::height() { return ScreenHelpers::isTablet() ? 56 : 44; }

ui::Font ChatTitleBar::titleFont() { return ui::Font::boldSystem(ScreenHelpers::isTablet() ? 32 : 20); }

ChatTitleBar::ChatTitleBar(ui::Rect frame, std::function<void()> back)
    : PictureTitleBar(frame, {"Title.png", "fanhui.png", titleFont()}, std::move(back))
{
}
