#pragma once

#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// What the gallery's screens share of their looks: the title bar's height, the loading panel below the title
// area and the cover address of a row.
class YCGalleryViews {
public:
    // The title bar of the gallery's screens (with the status area above it).
    static double titleHeight();
    // The loading panel with `text` over the topmost window, below its top 64 points (80 on tablets); no window
    // moves.
    static std::shared_ptr<ui::ProgressHUD> showLoading(const std::string& text);
    static void hide(std::shared_ptr<ui::ProgressHUD>& hud);
    // The large cover of a cover address: "_big" before its first ".jpg" (unchanged without one).
    static std::string bigCover(const std::string& imageUrl);
    static void pop(ui::ViewController& screen);
    // The last row of a paged list: a button titled `title` ("加载更多" or "没有更多了") calling `pressed`.
    static constexpr double kLoadMoreHeight = 60;
    static std::shared_ptr<ui::TableViewCell> loadMoreCell(double width, const std::string& title,
                                                           std::function<void()> pressed);
};
