#include "messaging/chat/ChatEmojiPanel.h"

#include "messaging/ConvertToCommonEmoticonsHelper.h"
#include "platform/ui/Button.h"
#include "platform/ui/KitTypeSizes.h"

namespace {

constexpr const char* kDelete = "⌫";
constexpr double kTop = 8;

} // namespace

double ChatEmojiPanel::height() { return ui::KitTypeSizes::pick(180, 208); }
int ChatEmojiPanel::columns() { return static_cast<int>(ui::KitTypeSizes::pick(8, 12)); }
double ChatEmojiPanel::rowHeight() { return ui::KitTypeSizes::pick(34, 64); }
double ChatEmojiPanel::faceSize() { return ui::KitTypeSizes::pick(24, 44); }

ChatEmojiPanel::ChatEmojiPanel(ui::Rect frame) : ui::View(frame)
{
    setName("emojiPanel");
    setBackgroundColor(ui::Color::hex("#f4f4f4"));
    auto emoji = ConvertToCommonEmoticonsHelper::emoticons();
    emoji.emplace_back(kDelete);
    for (const auto& face : emoji) {
        auto button = std::make_shared<ui::Button>();
        button->setTitle(face);
        button->titleLabel().setFont(ui::Font::system(faceSize()));
        button->setTitleColor(ui::Color::rgb(90, 90, 90)); // the delete key; the faces bring their own colours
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
    const int count = columns();
    const double side = bounds().size.width / count, row = rowHeight();
    int index = 0;
    for (const auto& button : subviews()) {
        button->setFrame({(index % count) * side, kTop + (index / count) * row, side, row});
        ++index;
    }
}
