/*
 * Lays items out in wrapping lines and keeps cells just for those that meet the visible bounds.
 * reloadData() empties the screen, measure() computes the frames of the sections, and tile()
 * compares them with the bounds to recycle and request cells. Layout and scrolling call tile()
 * again without measuring, so a change in data, item sizes or width needs reloadData() to take
 * effect. Cells travel from the data source to visible_, then to pool_, and back through
 * dequeueReusableCell().
 */
#include "platform/ui/CollectionView.h"

#include <algorithm>
#include <stdexcept>

namespace ui {

CollectionView::CollectionView(Rect frame, CollectionViewFlowLayout layout) : ScrollView(frame), layout_(layout)
{
    alwaysBounceVertical = true;
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate)
{
    // Kept here for the item callbacks and in the base class for the scrolling ones; the copy
    // comes before the move.
    delegate_ = delegate;
    ScrollView::setDelegate(std::move(delegate));
}

void CollectionView::registerCell(const std::string& identifier,
                                  std::function<std::shared_ptr<CollectionViewCell>()> maker)
{
    makers_[identifier] = std::move(maker);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier, IndexPath)
{
    if (auto cell = pool_.take(identifier)) {
        // Pooled cells alone are reset; one fresh from its maker is returned as made.
        cell->prepareForReuse();
        return cell;
    }
    auto it = makers_.find(identifier);
    if (it == makers_.end()) throw std::logic_error("no cell registered for reuse identifier " + identifier);
    return it->second();
}

void CollectionView::reloadData()
{
    // The cells on screen go to the pool before measuring, as their paths belong to the old data.
    // With visible_ empty, tile() then asks the data source afresh for what is in sight.
    loaded_ = true;
    while (!visible_.empty()) recycle(visible_.begin()->first);
    measure();
    tile();
}

CollectionViewCell* CollectionView::cellForItem(IndexPath path) const
{
    auto it = visible_.find(path);
    return it == visible_.end() ? nullptr : it->second.get();
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const
{
    for (const auto& [path, c] : visible_)
        if (c.get() == &cell) return path;
    return std::nullopt;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    std::vector<IndexPath> paths;
    for (const auto& [path, cell] : visible_) paths.push_back(path);
    return paths;
}

Rect CollectionView::frameForItem(IndexPath path) const
{
    if (path.section < 0 || path.section >= int(sections_.size())) return {};
    const auto& items = sections_[path.section].items;
    return path.row >= 0 && path.row < int(items.size()) ? items[path.row] : Rect{};
}

View* CollectionView::supplementaryViewFor(bool footer, int section) const
{
    if (section < 0 || section >= int(sections_.size())) return nullptr;
    return (footer ? sections_[section].footerView : sections_[section].headerView).get();
}

// The frame is stored even when the data source gives no view, so the space stays reserved. With
// no height the data source is not asked.
void CollectionView::placeSupplementary(Section& section, int index, bool footer, Rect frame)
{
    (footer ? section.footer : section.header) = frame;
    if (frame.height() <= 0) return;
    auto src = dataSource_.lock();
    auto view = src ? src->supplementaryView(*this, footer, index) : nullptr;
    if (!view) return;
    view->setFrame(frame);
    addSubview(view);
    (footer ? section.footerView : section.headerView) = view;
}

void CollectionView::measure()
{
    // These views must leave the hierarchy before sections_ is cleared, or the old headers and
    // footers would stay on screen beside the new ones.
    for (auto& s : sections_)
        for (auto* v : {s.headerView.get(), s.footerView.get()})
            if (v) v->removeFromSuperview();
    sections_.clear();
    auto src = dataSource_.lock();
    auto d = delegate_.lock();
    const double width = bounds().width();
    const EdgeInsets& in = layout_.sectionInset;
    double y = 0;
    const int count = src ? src->numberOfSections(*this) : 0;
    for (int s = 0; s < count; ++s) {
        Section sec;
        placeSupplementary(sec, s, false, {0, y, width, layout_.headerReferenceSize.height});
        y += sec.header.height() + in.top;
        double x = in.left, lineHeight = 0;
        const int items = src->numberOfItems(*this, s);
        for (int i = 0; i < items; ++i) {
            const Size size = (d ? d->sizeForItem(*this, {s, i}) : std::nullopt).value_or(layout_.itemSize);
            // With width 320, insets of 10 and items 100 wide spaced by 10, items start at 10 and
            // 120; a third at 230 would end at 330, past 310, and wraps. The first test keeps an
            // item wider than the line from wrapping when it is already at the line's start.
            if (x > in.left && x + size.width > width - in.right) {
                y += lineHeight + layout_.minimumLineSpacing;
                x = in.left;
                lineHeight = 0;
            }
            sec.items.push_back({x, y, size.width, size.height});
            x += size.width + layout_.minimumInteritemSpacing;
            lineHeight = std::max(lineHeight, size.height);
        }
        // A line's height is that of its tallest item. A section without items adds 0 here but
        // keeps both insets.
        y += lineHeight + in.bottom;
        placeSupplementary(sec, s, true, {0, y, width, layout_.footerReferenceSize.height});
        y += layout_.footerReferenceSize.height;
        sections_.push_back(std::move(sec));
    }
    setContentSize({width, y});
}

void CollectionView::tile()
{
    const Rect visible = bounds();
    // Filled by section, then row, because the binary search below needs the paths sorted.
    std::vector<IndexPath> needed;
    for (int s = 0; s < int(sections_.size()); ++s)
        for (int i = 0; i < int(sections_[s].items.size()); ++i)
            if (!sections_[s].items[i].intersection(visible).isEmpty()) needed.push_back({s, i});
    // Collected first, since recycle() erases from visible_ and would invalidate the loop's
    // iterator. Recycling comes before the requests below, so a cell that just left can serve an
    // item that just came into sight.
    std::vector<IndexPath> gone;
    for (const auto& [path, cell] : visible_)
        if (!std::binary_search(needed.begin(), needed.end(), path)) gone.push_back(path);
    for (const auto& path : gone) recycle(path);
    auto src = dataSource_.lock();
    for (const auto& path : needed) {
        // A cell already in place gets its frame again but is not requested anew, so its content
        // stays until reloadData().
        if (visible_.count(path)) {
            visible_[path]->setFrame(frameForItem(path));
            continue;
        }
        auto cell = src ? src->cellForItem(*this, path) : nullptr;
        if (!cell) throw std::logic_error("the data source gave no cell for an item");
        cell->setFrame(frameForItem(path));
        // Index 0 puts cells behind the headers and footers.
        if (cell->superview() != this) insertSubview(cell, 0);
        visible_[path] = cell;
    }
}

void CollectionView::recycle(IndexPath path)
{
    auto it = visible_.find(path);
    if (it == visible_.end()) return;
    // This copy keeps the cell alive once the map entry is gone.
    auto cell = it->second;
    visible_.erase(it);
    cell->removeFromSuperview();
    pool_.put(cell->reuseIdentifier(), cell);
}

void CollectionView::userSelect(IndexPath path)
{
    if (auto d = delegate_.lock()) d->didSelectItem(*this, path);
}

void CollectionView::layoutSubviews()
{
    // The first layout pass loads the data, so a caller need not call reloadData() for the first
    // display.
    if (!loaded_) return reloadData();
    tile();
}

void CollectionView::didScroll()
{
    if (loaded_) tile();
}

} // namespace ui
