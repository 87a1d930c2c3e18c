#include "dubbing/YCSelectStudentCell.h"

#include "dubbing/YCRouterEvents.h"

YCSelectStudentCell::YCSelectStudentCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier)
{
    setFrame({0, 0, 320, 44});
    headerImageView_ = std::make_shared<ui::ImageView>(ui::Rect{12, 8, 28, 28}, ui::Image::named("head_demo_0.png"));
    headerImageView_->layer().cornerRadius = 14;
    headerImageView_->setClipsToBounds(true);
    contentView().addSubview(headerImageView_);
    nameLb_ = std::make_shared<ui::Label>(ui::Rect{50, 7, 200, 30});
    contentView().addSubview(nameLb_);
    selectBtn_ = std::make_shared<ui::Button>();
    selectBtn_->setName("selectBtn");
    selectBtn_->addTarget([this](ui::Control&) { selectBtn_Pressed(); }, ui::TouchUpInside);
    contentView().addSubview(selectBtn_);
    setIsSelected(false);
}

void YCSelectStudentCell::setIsSelected(bool selected)
{
    isSelected_ = selected;
    selectBtn_->setImage(ui::Image::named(selected ? "unselect.png" : "select.png"));
    const double w = bounds().size.width;
    selectBtn_->setFrame({w - 16 - 40, 2, 40, 40});
}

void YCSelectStudentCell::selectBtn_Pressed()
{
    setIsSelected(!isSelected_);
    routerEvent(kRouterEventConfirmCellEventNameSelect, {{"indexPath", indexPath}, {"isSelected", isSelected_}});
}
