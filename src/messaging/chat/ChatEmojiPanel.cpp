#include "messaging/chat/ChatEmojiPanel.h"

#include "messaging/ConvertToCommonEmoticonsHelper.h"
#include "platform/ui/Button.h"

namespace {

constexpr int kColumns = 8;
constexpr const char* kDelete = "⌫";

} // namespace

ChatEmojiPanel::ChatEmojiPanel(ui::Rect frame) : ui::View(frame)
{
    setName("emojiPanel");
    setBackgroundColor(ui::Color::hex("#f4f4f4"));
    auto emoji = ConvertToCommonEmoticonsHelper::emoticons();
    emoji.emplace_back(kDelete);
    for (const auto& face : emoji) {
        auto button = std::make_shared<ui::Button>();
        button->setTitle(face);
        button->titleLabel().setFont(ui::Font::system(24));
        const std::string picked = face == kDelete ? std::string() : face;
        button->addTarget([this, picked](ui::Control&) {
            if (onPick) onPick(picked);
        }, ui::TouchUpInside);
        addSubview(button);
    }
    layoutSubviews();
}

void ChatEmojiPanel::layoutSubviews()
{
    const double side = bounds().size.width / kColumns;
    int index = 0;
    for (const auto& button : subviews()) {
        button->setFrame({(index % kColumns) * side, 8 + (index / kColumns) * 34.0, side, 34});
        ++index;
    }
}
