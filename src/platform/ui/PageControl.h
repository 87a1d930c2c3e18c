/*
 * Holds a page count and a current page for a row of dots, with the setters keeping the two
 * consistent.
 */
#pragma once

#include "platform/ui/Control.h"

namespace ui {

// A row of dots marking the current page.
class PageControl : public Control {
public:
    explicit PageControl(Rect frame = {}) : Control(frame) {}
    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage = false;
    Color pageIndicatorTintColor = Color::white(1, 0.5);
    Color currentPageIndicatorTintColor = Color::whiteColor();
    std::string describe() const override;

private:
    int pages_ = 0;
    // Counted from 0 up to one less than the count, and 0 when there are no pages.
    int current_ = 0;
};

} // namespace ui
