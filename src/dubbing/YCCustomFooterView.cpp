#include "dubbing/YCCustomFooterView.h"

YCCustomFooterView::YCCustomFooterView(double width, std::function<void()> loadMore)
    : ui::View({0, 0, width, kHeight})
{
    setName(kIdentifier);
    loadMoreBtn_ = std::make_shared<ui::Button>(ui::Rect{(width - 240) / 2, 8, 240, 44});
    loadMoreBtn_->setName("loadMoreButton");
    loadMoreBtn_->setTitleColor(ui::Color::whiteColor());
    loadMoreBtn_->setBackgroundImage(ui::Image::named("yc_filemVoice_loadmoreBg_iPad"));
    loadMoreBtn_->addTarget([loadMore = std::move(loadMore)](ui::Control&) { loadMore(); }, ui::TouchUpInside);
    addSubview(loadMoreBtn_);
    setThereIsMore(true);
}

void YCCustomFooterView::setThereIsMore(bool more)
{
    loadMoreBtn_->setTitle(more ? "加载更多" : "没有更多了");
    loadMoreBtn_->setEnabled(more);
}
