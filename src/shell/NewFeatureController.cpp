/*
 * Shows a two-page introduction that is swiped or tapped through and ends with the start button on
 * the second page. viewDidLoad creates the views, and layoutPages alone places the pages'
 * contents, once at load and again on each layout pass, from the view's current size. Swipes reach
 * the page control through updatePage, while a tap on the control moves the scroll view.
 * startBtnAction takes the page off the screen, releases most of its views and then runs callBack.
 */
#include "shell/NewFeatureController.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

namespace {

// More than a number: pictureName knows two pictures and layoutPages puts the start button on the
// second page. A page without a row in kPageWords would also pass a null pointer to pageLabel's
// std::string.
constexpr int kPages = 2;

// What each page says about the application, under its picture.
struct PageWords {
    const char* title;
    const char* words;
};
constexpr PageWords kPageWords[kPages] = {
    {"跟读课文，马上打分", "听标准朗读，开口跟读，\n每个音节都有评分和提示"},
    {"作业、听写、考试", "老师布置的作业一点就做，\n成绩自动上传给老师"},
};

// The frame stays empty until layoutPages sets it. Zero lines means no limit, which the line
// breaks in kPageWords need.
std::shared_ptr<ui::Label> pageLabel(const std::string& text, ui::Font font)
{
    auto label = std::make_shared<ui::Label>(ui::Rect{});
    label->setText(text);
    label->setFont(std::move(font));
    label->setTextColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(0);
    return label;
}

// The start button's top edge as a share of the view's height.
double startButtonTop()
{
    const ui::Device& device = ui::Device::current();
    if (device.isTablet()) return 0.87;
    // The button has to fit between the words, which end at 0.79 of the height, and the page
    // control at 0.95. On a view 568 high it starts at 482.8 and ends at 522.8, above the control
    // at 539.6.
    return device.screenSize().height >= 568 ? 0.85 : 0.83;
}

} // namespace

NewFeatureController::NewFeatureController() = default;

// Pages count from 1 here, and every page but the first gets "introduce5". Page 2 on a phone 480
// high gives "introduce5_960.png".
std::string NewFeatureController::pictureName(int page)
{
    const std::string base = page == 1 ? "introduce1" : "introduce5";
    const ui::Device& device = ui::Device::current();
    if (device.isTablet()) return base + "_ipad.png";
    return base + (device.screenSize().height >= 568 ? ".png" : "_960.png");
}

void NewFeatureController::viewDidLoad()
{
    scroll_ = std::make_shared<ui::ScrollView>(view().bounds());
    scroll_->pagingEnabled = true;
    scroll_->bounces = false;
    // shared_from_this requires that a shared_ptr already owns the controller when its view loads.
    scroll_->setDelegate(std::static_pointer_cast<NewFeatureController>(shared_from_this()));
    view().addSubview(scroll_);
    const double scale = ScreenHelpers::isTablet() ? 1.5 : 1.0;
    // The pictures must be the first subviews added, because layoutPages finds them by position;
    // being added first also puts them behind the labels and the button.
    for (int page = 1; page <= kPages; ++page)
        scroll_->addSubview(std::make_shared<ui::ImageView>(ui::Rect{}, ui::Image::named(pictureName(page))));
    for (const PageWords& words : kPageWords) {
        titles_.push_back(pageLabel(words.title, ui::Font::boldSystem(22 * scale)));
        words_.push_back(pageLabel(words.words, ui::Font::system(15 * scale)));
        scroll_->addSubview(titles_.back());
        scroll_->addSubview(words_.back());
    }
    startButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 150, 40});
    startButton_->setName(kStartName);
    startButton_->setTitle(kStartName);
    startButton_->setTitleColor(ui::Color::whiteColor());
    startButton_->titleLabel().setFont(ui::Font::boldSystem(17));
    startButton_->layer().borderWidth = 1.5;
    startButton_->layer().borderColor = ui::Color::whiteColor();
    startButton_->layer().cornerRadius = 20;
    // Captures plain this: the controller owns the button, so a shared pointer here would form a
    // cycle that keeps both alive.
    startButton_->addTarget([this](ui::Control&) { startBtnAction(); }, ui::TouchUpInside);
    scroll_->addSubview(startButton_);
    pageControl_ = std::make_shared<ui::PageControl>(ui::Rect{0, 0, 100, 10});
    pageControl_->setNumberOfPages(kPages);
    pageControl_->setCurrentPage(0);
    pageControl_->setName("pageControl");
    // A tap on the page control turns to the other page, as a swipe would.
    pageControl_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) {
        const int next = (pageControl_->currentPage() + 1) % kPages;
        scroll_->setContentOffset({scroll_->bounds().size.width * next, 0}, true);
        // updatePage runs only from the two scroll callbacks below, so the tap sets the page
        // itself.
        pageControl_->setCurrentPage(next);
    }));
    view().addSubview(pageControl_);
    layoutPages();
}

void NewFeatureController::viewDidLayoutSubviews() { layoutPages(); }

void NewFeatureController::layoutPages()
{
    // scroll_ is null before viewDidLoad and again after startBtnAction, and a layout pass may
    // come at either time.
    if (!scroll_) return;
    const ui::Size size = view().bounds().size;
    scroll_->setFrame({0, 0, size.width, size.height});
    scroll_->setContentSize({size.width * kPages, size.height});
    const auto& pages = scroll_->subviews();
    for (int page = 0; page < kPages && page < static_cast<int>(pages.size()); ++page)
        pages[static_cast<std::size_t>(page)]->setFrame({size.width * page, 0, size.width, size.height});
    for (std::size_t page = 0; page < titles_.size(); ++page) {
        // On a view 320 wide the second page's text starts at 320 + 24 = 344 and is 272 wide, a
        // margin of 24 on each side.
        const double left = size.width * static_cast<double>(page) + 24, width = size.width - 48;
        titles_[page]->setFrame({left, size.height * 0.62, width, size.height * 0.06});
        words_[page]->setFrame({left, size.height * 0.69, width, size.height * 0.1});
    }
    startButton_->setFrame({size.width + (size.width - 150) / 2, size.height * startButtonTop(), 150, 40});
    // The control lies in the view and not in scroll_, so it has no page offset and stays in place
    // while the pages move.
    pageControl_->setFrame({(size.width - 100) / 2, size.height * 0.95, 100, 10});
}

void NewFeatureController::updatePage(const ui::ScrollView& view)
{
    const double width = view.bounds().size.width;
    // Rounds to the nearest page: at width 320 an offset of 150 gives page 0 and 200 gives page 1.
    // A width of zero is skipped, as it cannot be divided by.
    if (width > 0) pageControl_->setCurrentPage(static_cast<int>(std::lround(view.contentOffset().x / width)));
}

void NewFeatureController::scrollViewDidEndDecelerating(ui::ScrollView& view) { updatePage(view); }

// A drag released without momentum has no deceleration to end, so the page is updated here too.
void NewFeatureController::scrollViewDidEndDragging(ui::ScrollView& view, bool) { updatePage(view); }

void NewFeatureController::startBtnAction()
{
    // Leaving the parent may drop the last other owner; this pointer keeps the controller alive
    // until callBack has returned.
    auto keep = shared_from_this();
    view().removeFromSuperview();
    removeFromParentViewController();
    // startButton_ is not released with the others, since its own tap handler is what is running
    // now.
    scroll_.reset();
    pageControl_.reset();
    titles_.clear();
    words_.clear();
    if (callBack) callBack();
}
