/*
 * Draws a section title by forwarding the text to a single label, which holds the only copy of it.
 */
#include "shell/TableHeaderView.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"

TableHeaderView::TableHeaderView() : label_(std::make_shared<ui::Label>())
{
    setBackgroundColor(ui::Color::clear());
    label_->setBackgroundColor(ui::Color::clear());
    label_->setTextColor(ui::Color::white(107 / 255.0));
    label_->setFont(ui::Font::system(ScreenHelpers::isTablet() ? 20 : 14));
    addSubview(label_);
}

const std::string& TableHeaderView::title() const { return label_->text(); }

void TableHeaderView::setTitle(std::string title) { label_->setText(std::move(title)); }

void TableHeaderView::layoutSubviews()
{
    const ui::Size size = bounds().size;
    // The label keeps the full height and reaches the right edge: a view 320 wide gives it 300,
    // starting at 20.
    label_->setFrame({20, 0, size.width - 20, size.height});
}
