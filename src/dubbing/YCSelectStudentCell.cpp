/*
 * Lays out one classmate row and turns a press of its button into a routed event. The row keeps
 * just the shown state; the list of chosen classmates belongs to the screen, which sets the state
 * again whenever it fills a row. Sizes come in pairs, phone first and tablet second.
 */
#include "dubbing/YCSelectStudentCell.h"

#include "dubbing/YCRouterEvents.h"
#include "platform/ui/KitTypeSizes.h"

namespace {

using ui::KitTypeSizes;

double headSide() { return KitTypeSizes::pick(28, 44); }
double margin() { return KitTypeSizes::pick(12, 16); }
double gap() { return KitTypeSizes::pick(10, 16); }
double buttonTrailing() { return KitTypeSizes::pick(16, 15); }  // a tablet's beside "全部同学"'s

}  // namespace

double YCSelectStudentCell::rowHeight() { return KitTypeSizes::pick(44, 64); }
double YCSelectStudentCell::buttonSide() { return KitTypeSizes::pick(40, 56); }
ui::Font YCSelectStudentCell::nameFont() { return ui::Font::system(KitTypeSizes::pick(17, 24)); }

YCSelectStudentCell::YCSelectStudentCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier)
{
    setFrame({0, 0, 320, rowHeight()});
    headerImageView_ = std::make_shared<ui::ImageView>(ui::Rect{}, ui::Image::named("head_demo_0.png"));
    // Half the side makes the picture a circle, once clipping is on.
    headerImageView_->layer().cornerRadius = headSide() / 2;
    headerImageView_->setClipsToBounds(true);
    contentView().addSubview(headerImageView_);
    nameLb_ = std::make_shared<ui::Label>();
    nameLb_->setFont(nameFont());
    contentView().addSubview(nameLb_);
    selectBtn_ = std::make_shared<ui::Button>();
    selectBtn_->setName("selectBtn");
    selectBtn_->addTarget([this](ui::Control&) { selectBtn_Pressed(); }, ui::TouchUpInside);
    contentView().addSubview(selectBtn_);
    // Also gives the button its first picture.
    setIsSelected(false);
    layoutSubviews();
}

void YCSelectStudentCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().size.width, h = rowHeight(), head = headSide(), side = buttonSide();
    headerImageView_->setFrame({margin(), (h - head) / 2, head, head});
    // A phone row 320 wide puts the name at 12 + 28 + 10 = 50 and the button at 320 - 16 - 40 =
    // 264, leaving 206 for the name. The max keeps that width from going negative in a narrow row.
    const double name = margin() + head + gap(), button = w - buttonTrailing() - side;
    nameLb_->setFrame({name, (h - 30 * h / 44) / 2, std::max(0.0, button - name - 8), 30 * h / 44});
    selectBtn_->setFrame({button, (h - side) / 2, side, side});
}

void YCSelectStudentCell::setIsSelected(bool selected)
{
    isSelected_ = selected;
    // The file names read in reverse: a chosen row shows "unselect.png".
    selectBtn_->setImage(ui::Image::named(selected ? "unselect.png" : "select.png"));
}

void YCSelectStudentCell::selectBtn_Pressed()
{
    // Toggled first, so the event carries the new state.
    setIsSelected(!isSelected_);
    routerEvent(kRouterEventConfirmCellEventNameSelect, {{"indexPath", indexPath}, {"isSelected", isSelected_}});
}
