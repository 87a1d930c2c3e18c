#include "messaging/NullDataView.h"

#include "core/HexColor.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/Label.h"

NullDataView::NullDataView(ui::Rect frame, std::string text) : ui::View(frame)
{
    setName("nullDataView");
    setBackgroundColor(HexColor::colorWithHexString("#e8e8e8"));
    label_ = std::make_shared<ui::Label>(
        ui::Rect{0, ui::KitTypeSizes::pick(80, 160), frame.size.width, ui::KitTypeSizes::pick(30, 44)});
    label_->setTextAlignment(ui::TextAlignment::Center);
    label_->setFont(ui::Font::system(ui::KitTypeSizes::pick(16, 24)));
    label_->setTextColor(ui::Color::rgb(117, 117, 117));
    label_->setText(std::move(text));
    addSubview(label_);
    setHidden(true);
}

void NullDataView::setText(std::string text) { label_->setText(std::move(text)); }

const std::string& NullDataView::text() const { return label_->text(); }

void NullDataView::show(bool shown)
{
    setHidden(!shown);
    if (auto* parent = superview()) {
        if (shown)
            parent->bringSubviewToFront(this);
        else
            parent->sendSubviewToBack(this);
    }
}
