/*
 * Supplies the placeholder cover and the pull views for tables. makeLoadView puts a view one table
 * height above the content, and placeBelowContent moves the footer style underneath. That position
 * is computed once, so placeBelowContent has to be called again when the content height changes.
 */
#include "shell/ShelfViews.h"

#include "core/LoadViewTexts.h"
#include "core/ScreenHelpers.h"
#include "core/transfer/EVImageCache.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/evkit/EVTableExtendLoadView.h"


ui::Image ShelfViews::defaultCover()
{
    const std::string name = ScreenHelpers::isTablet() ? "DefaultBookImage@2x.png" : "DefaultBookImage.png";
    EVImageCache::sharedImageCache()->imageNamed(name, true);
    return ui::Image::named(name);
}

std::shared_ptr<EVTableExtendLoadView> ShelfViews::makeLoadView(ui::TableView& table, int style)
{
    const ui::Size size = table.bounds().size;
    auto view = std::make_shared<EVTableExtendLoadView>(ui::Rect{0, -size.height, size.width, size.height}, style);
    view->setBackgroundColor(ui::Color::clear());
    LoadViewTexts::apply(*view);
    for (ui::Label* label : {&view->titleLabel(), &view->detailLabel()}) {
        label->setFont(ui::Font::system(13));
        label->setTextColor(ui::Color::black());
    }
    view->setArrowColor(EVTableExtendLoadView::kArrowWhite);
    table.addSubview(view);
    if (style == EVTableExtendLoadView::kStyleFooter) placeBelowContent(*view, table);
    return view;
}

void ShelfViews::placeBelowContent(EVTableExtendLoadView& view, ui::TableView& table)
{
    const ui::Size size = table.bounds().size;
    // Short content must not pull the view into sight: content 300 high in a table of 480 gives y
    // = 480, while content of 900 gives 900.
    view.setFrame({0, std::max(table.contentSize().height, size.height), size.width, size.height});
}
