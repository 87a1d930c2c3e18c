/*
 * Keeps the current page within the page count whenever either is set.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

namespace ui {

void PageControl::setNumberOfPages(int pages)
{
    pages_ = std::max(0, pages);
    // Clamps again: on page 4, a cut to 3 pages gives page 2.
    setCurrentPage(current_);
}

void PageControl::setCurrentPage(int page) { current_ = std::clamp(page, 0, std::max(0, pages_ - 1)); }

std::string PageControl::describe() const
{
    return "PageControl " + std::to_string(current_ + 1) + "/" + std::to_string(pages_);
}

} // namespace ui
