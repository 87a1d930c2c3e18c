/*
 * Shared building blocks for the dubbing screens: title bar height, loading display, cover
 * pictures, the load-more button, the tile grid and the reading of a reply's result. The functions
 * keep no state between calls; what they make is handed to the caller, or also added to the parent
 * view given. The load-more pieces build on each other: loadMoreCell wraps loadMoreButton, which
 * gets its backgrounds from setLoadMorePictures and pill.
 */
#include "dubbing/YCGalleryViews.h"

#include "core/ScreenHelpers.h"
#include "dubbing/YCTitleHeadView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

double YCGalleryViews::titleHeight() { return ScreenHelpers::isTablet() ? 56 : 44; }

// The display covers the window below the title bar and leaves the bar itself uncovered. Without a
// window the region stays as default-constructed. The caller keeps the returned pointer and ends
// the display through hide.
std::shared_ptr<ui::ProgressHUD> YCGalleryViews::showLoading(const std::string& text)
{
    const double top = titleHeight();
    ui::Window* window = ui::Application::shared().topmostWindow();
    ui::Rect region;
    if (window) {
        const ui::Size size = window->bounds().size;
        region = {0, top, size.width, size.height - top};
    }
    auto hud = ui::ProgressHUD::show(nullptr, ui::ProgressHUD::Mode::Indeterminate, region);
    hud->setLabelText(text);
    return hud;
}

// Clears the caller's own pointer as well, so a second call, or one before any loading, does
// nothing.
void YCGalleryViews::hide(std::shared_ptr<ui::ProgressHUD>& hud)
{
    if (hud)
        hud->hide(true);
    hud.reset();
}

std::string YCGalleryViews::bigCover(const std::string& imageUrl)
{
    std::string big = imageUrl;
    // The first ".jpg" counts, in lower case only: "a/b.jpg" becomes "a/b_big.jpg", and an address
    // without it comes back unchanged.
    const std::size_t at = big.find(".jpg");
    if (at != std::string::npos)
        big.insert(at, "_big");
    return big;
}

void YCGalleryViews::pop(ui::ViewController& screen)
{
    // A screen outside a navigation controller simply stays where it is.
    if (auto* navigation = screen.navigationController())
        navigation->popViewController(true);
}

std::shared_ptr<ui::TableViewCell> YCGalleryViews::loadMoreCell(double width, const std::string& title,
                                                                std::function<void()> pressed)
{
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->setFrame({0, 0, width, kLoadMoreHeight});
    // Centred across the cell: at a width of 320 the button starts at 80. The title given here
    // replaces the button's default one.
    auto button = loadMoreButton({(width - 160) / 2, 10, 160, 40}, std::move(pressed));
    button->setName("loadMoreButton");
    button->setTitle(title);
    cell->contentView().addSubview(button);
    return cell;
}

std::shared_ptr<ui::SegmentedControl> YCGalleryViews::topTenSegments(ui::Rect frame)
{
    auto segments = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"本月前十名", "历史前十名"}, frame);
    segments->setName("segmentControl");
    segments->tintColor = ui::Color::rgb(233, 30, 99);
    // Index 0 is this month's top ten and index 1 the all-time one, so the month is selected at
    // first.
    segments->setSelectedSegmentIndex(0);
    return segments;
}

ui::CollectionViewFlowLayout YCGalleryViews::tileGrid(double width, ui::Size tile)
{
    constexpr double kGap = 10, kMargin = 5;
    // n tiles have only n - 1 gaps, so one gap is added to the room before dividing. With
    // 145-point tiles on 320 points, 320 / 155 rounds down to 2 columns. A tile wider than the
    // screen still gets one column.
    const double columns = std::max(1.0, std::floor((width - 2 * kMargin + kGap) / (tile.width + kGap)));
    // The space left over goes equally to both sides, here (320 - 290 - 10) / 2 = 10, and never
    // less than the margin.
    const double side = std::max(kMargin, (width - columns * tile.width - (columns - 1) * kGap) / 2);
    ui::CollectionViewFlowLayout grid;
    grid.itemSize = tile;
    grid.sectionInset = {kMargin, side, kMargin, side};
    grid.minimumInteritemSpacing = kGap;
    grid.minimumLineSpacing = kGap;
    return grid;
}

ui::Image YCGalleryViews::pill(const std::string& picture, double height)
{
    // The pictures are four times as wide as high; their ends are half circles of half the height.
    return ui::Image::named(picture, {4 * height, height}).resizable({0, height / 2, 0, height / 2});
}

void YCGalleryViews::setLoadMorePictures(ui::Button& button, const std::string& on, const std::string& off)
{
    // The pictures are sized from the button's present height, so the frame must be set first, and
    // this called again if the height changes.
    const double height = button.frame().height();
    button.setBackgroundImage(pill(on, height));
    button.setBackgroundImage(pill(off, height), ui::Disabled);
}

std::shared_ptr<ui::Button> YCGalleryViews::loadMoreButton(ui::Rect frame, std::function<void()> action)
{
    auto button = std::make_shared<ui::Button>(frame);
    button->setTitle("加载更多");
    button->setTitleColor(ui::Color::whiteColor());
    // Switched off ("没有更多了") it turns grey with a dark title: faded white on the pink would not read.
    button->setTitleColor(ui::Color::rgb(80, 80, 80), ui::Disabled);
    setLoadMorePictures(*button, "yc_filemVoice_loadmoreBg", "yc_filemVoice_loadmoreOff");
    // The action must not be empty, since calling an empty std::function throws on the first tap.
    button->addTarget([action = std::move(action)](ui::Control&) { action(); }, ui::TouchUpInside);
    return button;
}

std::shared_ptr<ui::Label> YCGalleryViews::label(ui::View& parent, ui::Rect frame, double size, ui::Color color)
{
    auto made = std::make_shared<ui::Label>(frame);
    made->setFont(ui::Font::system(size));
    made->setTextColor(color);
    parent.addSubview(made);
    return made;
}

std::shared_ptr<ui::ImageView> YCGalleryViews::cover(ui::View& parent, ui::Rect frame, std::function<void()> play)
{
    auto cover = std::make_shared<ui::ImageView>(frame);
    cover->setName("cover");
    cover->setBackgroundColor(ui::Color::rgb(236, 236, 236));
    cover->setContentMode(ui::ContentMode::AspectFill);
    // Aspect fill lets a picture of another shape run over the frame, so the excess is cut off.
    cover->setClipsToBounds(true);
    // Needed for the tap below to reach the image view.
    cover->setUserInteractionEnabled(true);
    cover->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([play = std::move(play)](ui::GestureRecognizer&) { play(); }));
    parent.addSubview(cover);
    return cover;
}

// Gives back the root and also sets the caller's header pointer, replacing what it held. Content
// placed in the root should start at titleHeight().
std::shared_ptr<ui::View> YCGalleryViews::titledPage(std::shared_ptr<YCTitleHeadView>& header)
{
    const ui::Size screen = ui::Device::current().screenSize();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    header = std::make_shared<YCTitleHeadView>(ui::Rect{0, 0, screen.width, titleHeight()});
    root->addSubview(header);
    return root;
}

// A reply that is no object, lacks the field or holds another type gives 0, the same as a real 0.
// Numbers lose their fraction. Of the strings only "1" counts, so "2" also gives 0.
int YCGalleryViews::resultOf(const nlohmann::json& reply)
{
    if (!reply.is_object() || !reply.contains("result"))
        return 0;
    const nlohmann::json& result = reply["result"];
    if (result.is_number())
        return result.get<int>();
    return result.is_string() && result.get<std::string>() == "1" ? 1 : 0;
}
