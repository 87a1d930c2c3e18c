/*
 * Centres a 240 by 44 button in the footer, at x = 264 for a width of 768, and starts it enabled;
 * setThereIsMore switches title and enabled state together, so they cannot disagree.
 */
#include "dubbing/YCCustomFooterView.h"

#include "dubbing/YCGalleryViews.h"

YCCustomFooterView::YCCustomFooterView(double width, std::function<void()> loadMore)
    : ui::View({0, 0, width, kHeight})
{
    setName(kIdentifier);
    loadMoreBtn_ = YCGalleryViews::loadMoreButton({(width - 240) / 2, 8, 240, 44}, std::move(loadMore));
    loadMoreBtn_->setName("loadMoreButton");
    YCGalleryViews::setLoadMorePictures(*loadMoreBtn_, "yc_filemVoice_loadmoreBg_iPad", "yc_filemVoice_loadmoreOff_iPad");
    addSubview(loadMoreBtn_);
    setThereIsMore(true);
}

void YCCustomFooterView::setThereIsMore(bool more)
{
    loadMoreBtn_->setTitle(more ? "加载更多" : "没有更多了");
    loadMoreBtn_->setEnabled(more);
}
