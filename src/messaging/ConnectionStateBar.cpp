/*
 * Turns the IM client's connection state into a thin text bar. A state passes through `textFor`,
 * whose result sets both the label and whether the bar is hidden, so the two cannot disagree.
 */
#include "messaging/ConnectionStateBar.h"

#include "core/HexColor.h"
#include "platform/services/ImClient.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/Label.h"

ConnectionStateBar::ConnectionStateBar(ui::Rect frame) : ui::View(frame)
{
    setName(kName);
    setAutoresizingMask(ui::FlexibleWidth);
    setBackgroundColor(HexColor::colorWithHexString("#fdf2d0"));
    label_ = std::make_shared<ui::Label>(bounds());
    label_->setName("connectionStateText");
    label_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    label_->setFont(ui::Font::system(ui::KitTypeSizes::pick(13, 18)));
    label_->setTextColor(HexColor::colorWithHexString("#7a5c12"));
    label_->setTextAlignment(ui::TextAlignment::Center);
    addSubview(label_);
}

std::shared_ptr<ConnectionStateBar> ConnectionStateBar::follow(double top, double width)
{
    // The constructor is private, so `std::make_shared` cannot reach it.
    std::shared_ptr<ConnectionStateBar> bar(new ConnectionStateBar({0, top, width, height()}));
    auto& im = svc::ImClient::shared();
    im.addListener(bar);
    // Sets the starting state directly, without waiting for a change to be reported.
    bar->show(im.connectionState());
    return bar;
}

double ConnectionStateBar::height() { return ui::KitTypeSizes::pick(24, 34); }

std::optional<std::string> ConnectionStateBar::textFor(std::uint64_t state)
{
    if (state == svc::kImConnected) return std::nullopt;
    // Every state other than connected and connecting reads as down, including values unknown
    // here.
    return state == svc::kImConnecting ? "连接中…" : "未连接";
}

double ConnectionStateBar::visibleHeight() const { return isHidden() ? 0 : frame().size.height; }

void ConnectionStateBar::didConnectionStateChanged(std::uint64_t state)
{
    const bool wasHidden = isHidden();
    show(state);
    // Runs after `show`, so the callback reads the new `visibleHeight`; going from connecting to
    // down only swaps the text and calls nothing.
    if (wasHidden != isHidden() && onChange_) onChange_();
}

void ConnectionStateBar::show(std::uint64_t state)
{
    const auto text = textFor(state);
    label_->setText(text.value_or(""));
    setHidden(!text);
}
