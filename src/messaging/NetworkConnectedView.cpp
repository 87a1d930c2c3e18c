/*
 * Lays out the offline page once, in the constructor, and passes its button's press on to a
 * delegate. The frame is limited in height before the base view is built from it, and the panel is
 * then placed by the resulting bounds. The delegate is looked up at each press, so it may be set
 * after construction.
 */
#include "messaging/NetworkConnectedView.h"

#include "core/HexColor.h"
#include "core/ScreenHelpers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace {

// Side of the square panel in points. The frames inside derive from it: the picture starts at x =
// (280 - 64) / 2 = 108.
constexpr double kPanel = 280;

// The messaging screens sit below the navigation bar, so the content frame handed in starts below the title
// bar already; the view is never taller than the screen.
ui::Rect placed(ui::Rect frame)
{
    frame.size.height = std::min(frame.size.height, ui::Device::current().screenSize().height);
    return frame;
}

std::shared_ptr<ui::Label> label(ui::Rect frame, std::string text, double size, ui::Color color)
{
    auto view = std::make_shared<ui::Label>(frame);
    view->setText(std::move(text));
    view->setFont(ui::Font::named("STHeitiTC-Medium", size));
    view->setTextColor(color);
    view->setTextAlignment(ui::TextAlignment::Center);
    view->setNumberOfLines(0);
    return view;
}

} // namespace

NetworkConnectedView::NetworkConnectedView(ui::Rect frame) : ui::View(placed(frame))
{
    setName(kName);
    const ui::Color grey = HexColor::colorWithHexString("#e8e8e8");
    setBackgroundColor(grey);
    const ui::Size size = bounds().size;
    // Centred across and 20 points above the middle: in a view of 320 by 568 the origin is (20,
    // 124).
    auto panel = std::make_shared<ui::View>(
        ui::Rect{(size.width - kPanel) / 2, (size.height - kPanel) / 2 - 20, kPanel, kPanel});
    panel->setBackgroundColor(grey);
    panel->addSubview(std::make_shared<ui::ImageView>(ui::Rect{(kPanel - 64) / 2, 50, 64, 64},
                                                      ui::Image::named(ScreenHelpers::isTablet() ? "network_unconnetted_image_iPad" : "network_unconnetted_image")));
    panel->addSubview(label({0, 126, kPanel, 22}, "无网络", 15, ui::Color::black()));
    panel->addSubview(label({20, 152, kPanel - 40, 40}, "请检查你的手机是否联网，点击按钮重新加载", 13, ui::Color::white(0.6)));
    button_ = std::make_shared<ui::Button>(ui::Rect{(kPanel - 80) / 2, 204, 80, 30});
    button_->setName("reloadButton");
    button_->setTitle("重新加载");
    button_->setTitleColor(ui::Color::black());
    button_->setTitleColor(ui::Color::white(0.7), ui::Highlighted);
    button_->titleLabel().setFont(ui::Font::system(15));
    button_->layer().cornerRadius = 8;
    button_->layer().borderWidth = 1;
    button_->layer().borderColor = ui::Color::white(0.75);
    // A shared pointer to this view captured here would form a cycle, since the view owns the
    // button.
    button_->addTarget(
        [this](ui::Control&) { buttonClicked(); }, ui::TouchUpInside);
    panel->addSubview(button_);
    addSubview(panel);
}

void NetworkConnectedView::buttonClicked()
{
    // lock() keeps the delegate alive during the call; one never set or already destroyed gives
    // null, and the press does nothing.
    if (auto delegate = delegate_.lock()) delegate->reloadButtonClicked();
}
