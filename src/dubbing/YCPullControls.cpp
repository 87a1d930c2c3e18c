/*
 * Puts a refresh view above a list's content and a load-more view below it, and turns their drags
 * into the owner's two actions. Scroll and end-of-drag events come in from the owner and are
 * passed to the views, which call back through the delegate methods. One loading flag serves both
 * views; it is raised before an action runs and stays up until endRefreshing.
 */
#include "dubbing/YCPullControls.h"

#include "core/LoadViewTexts.h"

#include <algorithm>

std::shared_ptr<YCPullControls> YCPullControls::attach(ui::ScrollView& list, Action pullDown, Action pullUp)
{
    std::shared_ptr<YCPullControls> controls(new YCPullControls(list, std::move(pullDown), std::move(pullUp)));
    // Set here rather than in the constructor, where no shared pointer to the object exists yet.
    controls->header_->setDelegate(controls);
    controls->footer_->setDelegate(controls);
    return controls;
}

YCPullControls::YCPullControls(ui::ScrollView& list, Action pullDown, Action pullUp)
    : list_(list), pullDown_(std::move(pullDown)), pullUp_(std::move(pullUp))
{
    const ui::Size size = list.bounds().size;
    header_ = std::make_shared<EVTableExtendLoadView>(ui::Rect{0, -size.height, size.width, size.height},
                                                      EVTableExtendLoadView::kStyleHeader);
    footer_ = std::make_shared<EVTableExtendLoadView>(ui::Rect{0, size.height, size.width, size.height},
                                                      EVTableExtendLoadView::kStyleFooter);
    for (auto* view : {header_.get(), footer_.get()}) {
        view->setBackgroundColor(ui::Color::clear());
        view->setArrowColor(EVTableExtendLoadView::kArrowGray);
        LoadViewTexts::apply(*view);
    }
    footer_->setHidden(true);
    list.addSubview(header_);
    list.addSubview(footer_);
}

void YCPullControls::setPullUpEnabled(bool enabled)
{
    pullUpEnabled_ = enabled;
    footer_->setHidden(!enabled);
    placeFooter();
}

void YCPullControls::placeFooter()
{
    const ui::Size size = list_.bounds().size;
    // Content shorter than the list puts the footer at the list's lower edge: heights 300 and 500
    // give 500, while 900 and 500 give 900.
    footer_->setFrame({0, std::max(list_.contentSize().height, size.height), size.width, size.height});
}

void YCPullControls::endRefreshing()
{
    loading_ = false;
    header_->tableExtendLoadViewDidFinishedLoading(list_);
    footer_->tableExtendLoadViewDidFinishedLoading(list_);
    // The load may have changed the content's height.
    placeFooter();
}

void YCPullControls::didScroll()
{
    header_->tableExtendLoadViewDidScroll(list_);
    if (pullUpEnabled_)
        footer_->tableExtendLoadViewDidScroll(list_);
}

void YCPullControls::didEndDragging()
{
    header_->tableExtendLoadViewDidEndDragging(list_);
    if (pullUpEnabled_)
        footer_->tableExtendLoadViewDidEndDragging(list_);
}

void YCPullControls::tableExtendLoadViewDidDragToLoad(EVTableExtendLoadView& view)
{
    // Raised first, so that an action which ends at once and calls endRefreshing leaves the flag
    // down.
    loading_ = true;
    const Action& action = &view == header_.get() ? pullDown_ : pullUp_;
    if (action)
        action();
}

bool YCPullControls::tableExtendLoadViewIsLoading(EVTableExtendLoadView&) { return loading_; }
