#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableViewCell.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}
class YCTitleHeadView;

// What the gallery's screens share of their looks: the title bar's height, the loading panel below the title
// area and the cover address of a row.
class YCGalleryViews {
public:
    // The title bar of every gallery screen, its lists, cards, work page and share screens alike: 44 points
    // on a phone, 56 on a tablet.
    static double titleHeight();
    // The loading panel with `text` over the topmost window, below the title bar; no window moves.
    static std::shared_ptr<ui::ProgressHUD> showLoading(const std::string& text);
    static void hide(std::shared_ptr<ui::ProgressHUD>& hud);
    // The large cover of a cover address: "_big" before its first ".jpg" (unchanged without one).
    static std::string bigCover(const std::string& imageUrl);
    static void pop(ui::ViewController& screen);
    // A list page of the screen's size on the gallery's grey, with its title bar (`header`) at the top.
    static std::shared_ptr<ui::View> titledPage(std::shared_ptr<YCTitleHeadView>& header);
    // A reply's "result" as a number ("1" as text counts as 1); 0 when the reply has none.
    static int resultOf(const nlohmann::json& reply);
    // The last row of a paged list: a button titled `title` ("加载更多" or "没有更多了") calling `pressed`.
    static constexpr double kLoadMoreHeight = 60;
    static std::shared_ptr<ui::TableViewCell> loadMoreCell(double width, const std::string& title,
                                                           std::function<void()> pressed);
    // A label of the system font at `size` in `color`, added to `parent`.
    static std::shared_ptr<ui::Label> label(ui::View& parent, ui::Rect frame, double size, ui::Color color);
    // A row's cover picture, added to `parent`: filled and clipped, a tap calls `play`.
    static std::shared_ptr<ui::ImageView> cover(ui::View& parent, ui::Rect frame, std::function<void()> play);
    // The hottest list's segments "本月前十名" and "历史前十名", the first selected.
    static std::shared_ptr<ui::SegmentedControl> topTenSegments(ui::Rect frame);
    // The tablet lists' grid in a list `width` wide: tiles of `tile` 10 points apart, as many to a row as fit,
    // the rows centred.
    static ui::CollectionViewFlowLayout tileGrid(double width, ui::Size tile);
    // A white-titled button on "yc_filemVoice_loadmoreBg" ("加载更多" until retitled) calling `action`.
    static std::shared_ptr<ui::Button> loadMoreButton(ui::Rect frame, std::function<void()> action);
    // A load-more button's pictures, on and off: pills as high as the button whose round ends keep their shape
    // whatever its width (the middle stretches).
    static void setLoadMorePictures(ui::Button& button, const std::string& on, const std::string& off);
    static ui::Image pill(const std::string& picture, double height);
};
