#include "messaging/chat/ChatEmojiPanel.h"

#include "messaging/ConvertToCommonEmoticonsHelper.h"
#include "platform/ui/Button.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/KitTypeSizes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kDelete = "⌫";
constexpr double kTop = 8;

} // namespace

double ChatEmojiPanel::height() { return ui::KitTypeSizes::pick(180, 208); }
int ChatEmojiPanel::columns() { return static_cast<int>(ui::KitTypeSizes::pick(8, 12)); }
double ChatEmojiPanel::rowHeight() { return ui::KitTypeSizes::pick(34, 64); }
// The type of a face: a face stands as tall as text of its size, a little taller than the size itself, and keeps
// a margin to its neighbours in a tablet's key.
double ChatEmojiPanel::faceSize() { return ui::KitTypeSizes::pick(24, 40); }

ChatEmojiPanel::ChatEmojiPanel(ui::Rect frame) : ui::View(frame)
{
    setName("emojiPanel");
    setBackgroundColor(ui::Color::hex("#f4f4f4"));
    auto emoji = ConvertToCommonEmoticonsHelper::emoticons();
    const ui::Font deleteFont = deleteKeyFont(emoji);
    emoji.emplace_back(kDelete);
    for (const auto& face : emoji) {
        auto button = std::make_shared<ui::Button>();
        button->setTitle(face);
        button->titleLabel().setFont(face == kDelete ? deleteFont : ui::Font::system(faceSize()));
        button->setTitleColor(ui::Color::rgb(90, 90, 90)); // the delete key; the faces bring their own colours
        const std::string picked = face == kDelete ? std::string() : face;
        button->addTarget([this, picked](ui::Control&) {
            if (onPick) onPick(picked);
        }, ui::TouchUpInside);
        addSubview(button);
    }
    layoutSubviews();
}

ui::Font ChatEmojiPanel::deleteKeyFont(const std::vector<std::string>& faces)
{
    // The delete key's sign is wider than a face in many fonts; drawn no wider than the widest face, it keeps
    // the last column's margin to the panel's edge what the first column's is.
    const ui::FontMetrics& metrics = ui::FontMetrics::shared();
    const ui::Font font = ui::Font::system(faceSize());
    double widest = 0;
    for (const auto& face : faces) widest = std::max(widest, metrics.inkWidthOf(face, font));
    const double sign = metrics.inkWidthOf(kDelete, font);
    return sign > widest ? ui::Font::system(std::floor(faceSize() * widest / sign)) : font;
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
