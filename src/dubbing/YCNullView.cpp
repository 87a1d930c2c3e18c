/*
 * Builds a message and a refresh button centred across the given width, and switches both by a
 * type number.
 */
#include "dubbing/YCNullView.h"

#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCRouterEvents.h"

YCNullView::YCNullView(ui::Rect frame) : ui::View(frame)
{
    setName("nullView");
    setBackgroundColor(ui::Color::whiteColor());
    const double w = frame.size.width;
    stateLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 80, w, 30});
    stateLabel_->setTextAlignment(ui::TextAlignment::Center);
    stateLabel_->setTextColor(ui::Color::rgb(118, 118, 118));
    addSubview(stateLabel_);
    // The closure calls the virtual refreshAction at tap time, so a derived class's override takes
    // effect although the button is made in this constructor.
    refreshButton_ = YCGalleryViews::loadMoreButton({(w - 120) / 2, 125, 120, 40}, [this] { refreshAction(); });
    refreshButton_->setName("nullRefresh");
    refreshButton_->setTitle("刷新");
    addSubview(refreshButton_);
}

// A type other than 0 or 1 leaves text and button as they were.
void YCNullView::setContentWithNullType(int type)
{
    if (type == 0) {
        stateLabel_->setText("榜单为空!");
        refreshButton_->setHidden(true);
    } else if (type == 1) {
        stateLabel_->setText("数据加载失败，请刷新");
        refreshButton_->setHidden(false);
    }
}

void YCNullView::refreshAction() { routerEvent(kRouterEventConfirmNullEventNameRefresh, {}); }
