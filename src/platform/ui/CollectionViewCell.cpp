/*
 * Turns a touch that ends inside the cell into a selection by the collection view that directly
 * holds it.
 */
#include "platform/ui/CollectionViewCell.h"

#include "platform/ui/CellHitTest.h"
#include "platform/ui/CollectionView.h"

namespace ui {

CollectionViewCell::CollectionViewCell(std::string reuseIdentifier)
    : reuseId_(std::move(reuseIdentifier)), content_(make<View>())
{
    addSubview(content_);
}

View* CollectionViewCell::hitTest(Point p) { return cellTouchTarget(*this, View::hitTest(p)); }

void CollectionViewCell::touchEnded(Point p)
{
    highlighted_ = false;
    auto* collection = dynamic_cast<CollectionView*>(superview());
    if (!collection || !bounds().contains(p)) return;
    // A cell no longer among the visible ones has no path, so its touch selects nothing.
    if (auto path = collection->indexPathForCell(*this)) collection->userSelect(*path);
}

} // namespace ui
