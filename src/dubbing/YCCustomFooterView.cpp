#include "dubbing/YCCustomFooterView.h"

#include "dubbing/YCGalleryViews.h"

namespace {

constexpr double kButtonWidth = 200, kButtonHeight = 40;

}  // namespace

YCCustomFooterView::YCCustomFooterView(ui::Rect frame, std::function<void()> loadMore) : ui::View(frame)
{
    setName("customFooter");
    const ui::Rect button{(frame.size.width - kButtonWidth) / 2, (frame.size.height - kButtonHeight) / 2,
                          kButtonWidth, kButtonHeight};
    loadMoreBtn_ = YCGalleryViews::loadMoreButton(button, std::move(loadMore));
    loadMoreBtn_->setName("loadMoreButton");
    addSubview(loadMoreBtn_);
}

void YCCustomFooterView::setNoMore(bool noMore)
{
    loadMoreBtn_->setTitle(noMore ? "没有更多了" : "加载更多");
    loadMoreBtn_->setEnabled(!noMore);
}
