/*
 * Builds the page of a notice list once, then only switches between its table and its empty-list
 * view. Both have the root's full size, so their stacking order and the hidden flag decide what is
 * seen, and showEmpty changes the two together.
 */
#include "messaging/NoticeListPage.h"

#include "core/PlainScreen.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

NoticeListPage::NoticeListPage(ui::ViewController& screen, const std::string& title, const std::string& emptyText)
{
    PlainScreen::setUp(screen, title);
    const ui::Size size = ui::Device::current().screenSize();
    const ui::Rect bounds{0, 0, size.width, size.height};
    // The views start at full screen size; this mask lets them follow the root when it is resized.
    const unsigned fill = ui::FlexibleWidth | ui::FlexibleHeight;
    root_ = std::make_shared<ui::View>(bounds);
    root_->setBackgroundColor(grey());
    tableView_ = std::make_shared<ui::TableView>(bounds);
    tableView_->setBackgroundColor(grey());
    tableView_->setAutoresizingMask(fill);
    nullDataView_ = std::make_shared<ui::View>(bounds);
    nullDataView_->setBackgroundColor(grey());
    nullDataView_->setAutoresizingMask(fill);
    nullDataView_->setName("nullDataView");
    auto label = std::make_shared<ui::Label>(ui::Rect{0, size.height * 0.3, size.width, 30});
    label->setText(emptyText);
    label->setFont(ui::Font::system(16));
    label->setTextColor(ui::Color::rgb(140, 140, 140));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setAutoresizingMask(ui::FlexibleWidth);
    nullDataView_->addSubview(label);
    nullDataView_->setHidden(true);
    root_->addSubview(nullDataView_);
    // Added last, so the table lies in front until showEmpty(true) reorders the two.
    root_->addSubview(tableView_);
}

void NoticeListPage::showEmpty(bool empty)
{
    nullDataView_->setHidden(!empty);
    // Unhiding alone would not do, as the table would still cover the view.
    if (empty)
        root_->bringSubviewToFront(nullDataView_.get());
    else
        root_->sendSubviewToBack(nullDataView_.get());
}
