/*
 * Builds the work page's view tree once, in the constructor, and later puts data into it. The
 * constructor stacks the scrolling content from top to bottom with a running y, and only at the
 * end gives the content its height. fill writes one record into the fixed views, while fillRow
 * throws away the same-dubber tiles and makes new ones. Neither depends on the other or moves what
 * the constructor placed, so both can be repeated when another work is shown. The buttons get
 * names and pictures here but no actions.
 */
#include "dubbing/YCFilmVoiceDetailViews.h"

#include "core/ReplyValue.h"
#include "core/ScreenHelpers.h"
#include "dubbing/YCGalleryViews.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace {

const ui::Color kPink = ui::Color::rgb(233, 30, 99), kDark = ui::Color::rgb(51, 51, 51),
                kGrey = ui::Color::rgb(130, 130, 130), kBack = ui::Color::rgb(240, 240, 240);

// The page's measures: phones as given, tablets larger.
struct Measures {
    // In points: cover is the film picture's height, line the height of a text row, head the side
    // of the dubber's square picture, gap the space between blocks, and button the share button's
    // side and the same-film button's height. font and small are type sizes.
    double cover, font, small, line, head, gap, button;
};

Measures measures(bool tablet)
{
    if (tablet)
        return {430, 26, 20, 40, 80, 20, 48};
    return {180, 17, 13, 24, 50, 10, 36};
}

// The parent keeps the label as a subview and the caller gets a shared pointer to the same object,
// so text can be set later without searching the view tree.
std::shared_ptr<ui::Label> label(ui::View& parent, ui::Rect frame, ui::Font font, ui::Color color)
{
    auto made = std::make_shared<ui::Label>(frame);
    made->setFont(font);
    made->setTextColor(color);
    parent.addSubview(made);
    return made;
}

std::shared_ptr<ui::Button> button(ui::View& parent, ui::Rect frame, const std::string& name)
{
    auto made = std::make_shared<ui::Button>(frame);
    made->setName(name);
    parent.addSubview(made);
    return made;
}

// The title also serves as the button's name, so changing the wording changes the name the button
// is found by.
std::shared_ptr<ui::Button> pinkButton(ui::View& parent, ui::Rect frame, const std::string& title, double font)
{
    auto made = button(parent, frame, title);
    made->setTitle(title);
    made->setTitleColor(ui::Color::whiteColor());
    made->titleLabel().setFont(ui::Font::system(font));
    made->setBackgroundColor(kPink);
    made->layer().cornerRadius = 4;
    return made;
}

}  // namespace

// The constructor takes the row's height from here and fillRow the tiles' frames, so a changed
// size stays the same in both.
ui::Size YCFilmVoiceDetailViews::tileSize()
{
    return ScreenHelpers::isTablet() ? ui::Size{280, 230} : ui::Size{164, 160};
}

YCFilmVoiceDetailViews::YCFilmVoiceDetailViews(ui::View& root)
{
    const bool tablet = ScreenHelpers::isTablet();
    const Measures m = measures(tablet);
    const ui::Size screen = ui::Device::current().screenSize();
    const double w = screen.width, top = YCGalleryViews::titleHeight();
    root.setBackgroundColor(kBack);
    headerView = std::make_shared<YCTitleHeadView>(ui::Rect{0, 0, w, top});
    // The header's own back button is hidden and one owned by this class stands in its place. The
    // header starts at the root's origin, so the frame can be used in the root unchanged.
    headerView->backButton().setHidden(true);
    root.addSubview(headerView);
    backButton = button(root, headerView->backButton().frame(), "backButton");
    backButton->setImage(ui::Image::named("fanhui.png"));

    scrollView = std::make_shared<ui::ScrollView>(ui::Rect{0, top, w, screen.height - top});
    scrollView->setName("scrollView");
    root.addSubview(scrollView);
    // The height is 0 for now, because it is known only after the last block has been placed.
    contentView = std::make_shared<ui::View>(ui::Rect{0, 0, w, 0});
    contentView->setBackgroundColor(ui::Color::whiteColor());
    scrollView->addSubview(contentView);
    ui::View& content = *contentView;

    filmImageView = std::make_shared<ui::ImageView>(ui::Rect{0, 0, w, m.cover});
    filmImageView->setName("filmImageView");
    filmImageView->setBackgroundColor(ui::Color::rgb(236, 236, 236));
    filmImageView->setContentMode(ui::ContentMode::AspectFill);
    filmImageView->setClipsToBounds(true);
    content.addSubview(filmImageView);
    const double play = tablet ? 110 : 64;
    // Added after the film picture so that it lies on top of it, centred both ways: on a 320-point
    // phone its left edge is (320 - 64) / 2 = 128 and its top (180 - 64) / 2 = 58.
    playButton = button(content, {(w - play) / 2, (m.cover - play) / 2, play, play}, "playButton");
    playButton->setImage(ui::Image::named("yc_filemVoice_play"));

    // y is the top of the next block, and each block adds its own height and a gap. On phones the
    // name stands at 190, the stars at 220, the head picture at 248, the same-film button at 308,
    // the row's heading at 354 and the tiles at 388.
    double y = m.cover + m.gap;
    const double side = tablet ? 30 : 12, shareSize = m.button;
    // The width leaves 8 points before the share button: at 320 wide the name runs from 12 to 264
    // and the button starts at 272.
    filmNameLabel = label(content, {side, y, w - 2 * side - shareSize - 8, m.line}, ui::Font::boldSystem(m.font), kDark);
    shareButton = button(content, {w - side - shareSize, y - 4, shareSize, shareSize}, "shareButton");
    shareButton->setImage(ui::Image::named(tablet ? "yc_filemVoice_share_iPad" : "yc_filemVoice_share"));
    y += m.line + 6;
    const double starsWidth = tablet ? 180 : 100, starsHeight = tablet ? 32 : 18;
    starRatingView = std::make_shared<ui::StarRatingView>(ui::Rect{side, y, starsWidth, starsHeight});
    // The stars only display the score; touches must not change the rating.
    starRatingView->setUserInteractionEnabled(false);
    content.addSubview(starRatingView);
    // The praise view's heart, raised by its picture inset, starts at the view's top and its count 5 points
    // lower: the comment picture and count stand the same way, all from the stars' top, where the comment
    // panel starts on phones (nothing of the row peeks above it).
    const double praiseWidth = tablet ? 120 : 80;
    // Praise and comments are two columns of equal width counted from the right margin. At 320
    // wide they start at 148 and 228, clear of the stars, which end at 112.
    praiseView = std::make_shared<YCPraiseView>(ui::Rect{w - side - 2 * praiseWidth, y, praiseWidth, 30});
    // The praise and comment counts in one type, each label a whole line of it high.
    const ui::Font countFont = ui::Font::system(m.small);
    const double countHeight = std::max(20.0, ui::TextMetrics().lineSize("0", countFont).height);
    ui::Label& praiseCount = praiseView->praiselabel();
    praiseCount.setFont(countFont);
    praiseCount.setFrame({praiseCount.frame().origin, {praiseCount.frame().size.width, countHeight}});
    content.addSubview(praiseView);
    auto commentIcon = std::make_shared<ui::ImageView>(ui::Rect{w - side - praiseWidth, y, 24, 20});
    commentIcon->setImage(ui::Image::named("yc_filemVoice_comment"));
    content.addSubview(commentIcon);
    commentCountLabel = label(content, {w - side - praiseWidth + 28, y + 5, praiseWidth - 28, countHeight}, countFont, kGrey);
    commentCountLabel->setName("commentCountLabel");
    // Added after the picture and the count and covering both, so a touch on either one reaches
    // the button.
    commentButton = button(content, {w - side - praiseWidth, y, praiseWidth, 30}, "commentButton");
    // The same 32 or 18 as starsHeight; the two must change together or the head picture no longer
    // clears the stars by one gap.
    y += (tablet ? 32 : 18) + m.gap;

    headImageView = std::make_shared<ui::ImageView>(ui::Rect{side, y, m.head, m.head});
    headImageView->setName("headImageView");
    headImageView->layer().cornerRadius = 25;
    headImageView->setClipsToBounds(true);
    content.addSubview(headImageView);
    const double text = side + m.head + 10;
    dubberLabel = label(content, {text, y + 2, w - text - side, m.line}, ui::Font::system(m.font - 2), kDark);
    dubberLabel->setName("dubberLabel");
    timeLabel = label(content, {text, y + m.line + 4, w - text - side, m.line - 4}, ui::Font::system(m.small), kGrey);
    y += m.head + m.gap;

    saveDubbingButton = pinkButton(content, {side, y, w - 2 * side, m.button}, "同一部电影的其他配音", m.font - 2);
    y += m.button + m.gap;
    sameDubberLabel = label(content, {side, y, w / 2, m.line}, ui::Font::boldSystem(m.font - 2), kDark);
    sameDubberLabel->setText("TA的其他作品");
    const double more = tablet ? 100 : 60;
    moreButton = pinkButton(content, {w - side - more, y, more, m.line + 4}, "更多", m.small);
    moreButton->setHidden(true);
    y += m.line + m.gap;
    const ui::Size tile = tileSize();
    // Only the left margin is taken off the width, so tiles scroll out at the screen's right edge
    // and not at a margin.
    moreScrollView = std::make_shared<ui::ScrollView>(ui::Rect{side, y, w - side, tile.height});
    moreScrollView->setName("moreScrollView");
    content.addSubview(moreScrollView);
    y += tile.height + m.gap;

    // Tablets keep at least a screen of content, phones the visible area (where the comment panel ends).
    const double height = std::max(y, tablet ? screen.height : screen.height - top);
    // On phones y ends at 558, so a 568-point screen with 524 visible points scrolls a little.
    contentView->setFrame({0, 0, w, height});
    scrollView->setContentSize({w, height});

    nullView = std::make_shared<YCNullView>(scrollView->frame());
    nullView->setHidden(true);
    root.addSubview(nullView);
    // Besides being hidden it lies behind the scroll view, whose white content covers the same
    // area, so unhiding it alone does not bring it into sight.
    root.sendSubviewToBack(nullView.get());
}

double YCFilmVoiceDetailViews::starsOf(const nlohmann::json& score)
{
    // The score is wrapped in an object because the reader looks values up by key. The first
    // division is between integers and drops the units: 87 gives 8, then 0.8.
    return static_cast<double>(ReplyValue::integer({{"score", score}}, "score") / 10) / 10.0;
}

std::string YCFilmVoiceDetailViews::dubberText(const YCVoiceDetailModel& model)
{
    if (model.className == "无")
        return model.userName;
    return ScreenHelpers::filled("%@  %@", {model.userName, model.className});
}

// Writes every field anew, so nothing of the previous work remains in them. The word "无" in a
// picture address counts as no picture.
void YCFilmVoiceDetailViews::fill(const YCVoiceDetailModel& model)
{
    headerView->setTitle(model.cname);
    filmNameLabel->setText(model.cname);
    // starsOf gives a share of the full rating, so it is scaled by the view's maximum: 0.8 of a
    // maximum of 5 shows 4 stars.
    starRatingView->setRating(starsOf(model.score) * starRatingView->maximum());
    praiseView->praiselabel().setText(YCVoiceModel::numberText(model.praiseNum));
    // The heart always goes back to unpraised here, so a praised state has to be set after fill,
    // not before.
    praiseView->praiseBtn().setImage(ui::Image::named("yc_filemVoice_unpraised"));
    // The negative top inset raises the heart; the constructor lines up the comment picture with
    // it in that raised position.
    praiseView->praiseBtn().imageEdgeInsets = {-10, 0, 0, 0};
    commentCountLabel->setText(YCVoiceModel::numberText(model.messageNum));
    const std::optional<ui::Image> placeholder = ui::Image::named("DefaultBookImage");
    if (model.headPortraitUrl != "无")
        ui::ImageCache::shared().setImage(*headImageView, model.headPortraitUrl, placeholder);
    else
        headImageView->setImage(placeholder);
    dubberLabel->setText(dubberText(model));
    timeLabel->setText(model.createTime);
    if (!model.imgUrl.empty() && model.imgUrl != "无")
        ui::ImageCache::shared().setImage(*filmImageView, YCGalleryViews::bigCover(model.imgUrl), std::nullopt);
    else
        filmImageView->setImage(ui::Image::named("filewhite.png"));
}

void YCFilmVoiceDetailViews::fillRow(const std::vector<YCVoiceModel>& works)
{
    // Exactly six works already show the button, although all six fit in the row.
    moreButton->setHidden(works.size() < static_cast<std::size_t>(kMaxTiles));
    // The scroll view holds the tiles too, so clearing the vector alone would leave the old ones
    // on screen under the new.
    for (const auto& tile : tiles)
        tile->removeFromSuperview();
    tiles.clear();
    const ui::Size size = tileSize();
    const std::size_t n = std::min(works.size(), static_cast<std::size_t>(kMaxTiles));
    for (std::size_t i = 0; i < n; ++i) {
        auto tile = std::make_shared<YCSimpleFilmVoiceView>(
            ui::Rect{static_cast<double>(i) * (size.width + kTileGap), 0, size.width, size.height});
        tile->setContentWhithModel(works[i]);
        moreScrollView->addSubview(tile);
        tiles.push_back(tile);
    }
    const double count = static_cast<double>(n);
    // There is one gap fewer than tiles: six phone tiles need 6 * 164 + 5 * 20 = 1084 points.
    // Without the test for zero an empty row would get a width of -20.
    moreScrollView->setContentSize({n ? count * size.width + (count - 1) * kTileGap : 0, size.height});
}
