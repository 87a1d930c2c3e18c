/*
 * Keeps a load-more view below a table's content and lets one page load run at a time. A pull
 * reaches load(), which calls the owner's callback; the owner reports back through finishLoading
 * or endForGood, and until then further pulls are ignored.
 */
#include "vocabulary/PagingFooter.h"

#include "core/LoadViewTexts.h"

#include <algorithm>

PagingFooter::PagingFooter(std::function<void()> load) : load_(std::move(load)) {}

void PagingFooter::attach(ui::TableView& table)
{
    if (ended_) return;
    if (!view_) {
        view_ = std::make_shared<EVTableExtendLoadView>(table.bounds(), EVTableExtendLoadView::kStyleFooter);
        view_->setName("loadMore");
        view_->setBackgroundColor(ui::Color::clear());
        LoadViewTexts::apply(*view_);
        // weak_from_this() needs the footer to be owned by a shared_ptr; otherwise the delegate
        // would be empty.
        view_->setDelegate(weak_from_this());
    }
    if (view_->superview() != &table) table.addSubview(view_);
    place(table);
}

void PagingFooter::remove()
{
    if (view_) view_->removeFromSuperview();
}

void PagingFooter::load()
{
    if (loading_ || ended_) return;
    // Set before the callback, so that a result reported from inside load_() is not overwritten.
    loading_ = true;
    load_();
}

void PagingFooter::finishLoading(ui::TableView& table)
{
    loading_ = false;
    if (!view_) return;
    view_->tableExtendLoadViewDidFinishedLoading(table);
    place(table);
}

void PagingFooter::endForGood()
{
    loading_ = false;
    ended_ = true;
    remove();
}

void PagingFooter::place(ui::TableView& table)
{
    const ui::Size size = table.bounds().size;
    // A short list still gets its footer below the visible area: content 200 high in a table 480
    // high gives y = 480.
    view_->setFrame({0, std::max(table.contentSize().height, size.height), size.width, size.height});
}

void PagingFooter::scrolled(ui::ScrollView& table)
{
    if (view_ && view_->superview() == &table) view_->tableExtendLoadViewDidScroll(table);
}

void PagingFooter::endedDragging(ui::ScrollView& table)
{
    if (view_ && view_->superview() == &table) view_->tableExtendLoadViewDidEndDragging(table);
}
