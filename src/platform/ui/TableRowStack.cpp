/*
 * Turns row heights into positions, working the running sums out late. Edits change the heights
 * and lower the mark up to which the offsets hold, and a read that needs more restacks from there.
 * Offsets are relative to the origin, so lookups subtract it first.
 */
#include "platform/ui/TableRowStack.h"

#include <algorithm>

namespace ui {

void TableRowStack::assign(std::vector<double> heights)
{
    heights_ = std::move(heights);
    offsets_.assign(heights_.size(), 0);
    validUpTo_ = 0;
}

void TableRowStack::changedFrom(int row) { validUpTo_ = std::min(validUpTo_, row); }

void TableRowStack::insert(int row, double height)
{
    heights_.insert(heights_.begin() + row, height);
    offsets_.insert(offsets_.begin() + row, 0);
    changedFrom(row);
}

void TableRowStack::erase(int row)
{
    heights_.erase(heights_.begin() + row);
    offsets_.erase(offsets_.begin() + row);
    changedFrom(row);
}

void TableRowStack::setHeight(int row, double height)
{
    if (heights_[row] == height) return;
    heights_[row] = height;
    // A row's own top does not depend on its height, so only the rows after it go stale.
    changedFrom(row + 1);
}

void TableRowStack::restack() const
{
    if (!offsets_.empty()) offsets_[0] = 0;
    for (int r = std::max(validUpTo_, 1); r < count(); ++r) offsets_[r] = offsets_[r - 1] + heights_[r - 1];
    validUpTo_ = count();
}

double TableRowStack::height() const
{
    if (empty()) return 0;
    return rowTop(count() - 1) - origin_ + heights_.back();
}

double TableRowStack::rowTop(int row) const
{
    if (validUpTo_ <= row) restack();
    return origin_ + offsets_[row];
}

int TableRowStack::rowAt(double y) const
{
    if (empty() || y < origin_) return -1;
    restack();
    // The last row starting at or above y holds it, unless y lies past its end (past the last row).
    const auto above = std::upper_bound(offsets_.begin(), offsets_.end(), y - origin_);
    // With heights 40, 0, 40 and y 40 from origin 0, the offsets are 0, 40, 40, so this gives row
    // 2, not the empty row 1.
    const int row = static_cast<int>(above - offsets_.begin()) - 1;
    return y < rowTop(row) + heights_[row] ? row : -1;
}

std::pair<int, int> TableRowStack::rowsIn(double minY, double maxY) const
{
    restack();
    // A row reaches in when it ends below minY and begins above maxY.
    const auto first = std::upper_bound(offsets_.begin(), offsets_.end(), minY - origin_);
    // For the band 50 to 100 over three rows of 40 the search gives 2; stepping back over row 1,
    // which ends at 80, gives 1.
    int begin = static_cast<int>(first - offsets_.begin());
    while (begin > 0 && rowTop(begin - 1) + heights_[begin - 1] > minY) --begin;
    const auto last = std::lower_bound(offsets_.begin(), offsets_.end(), maxY - origin_);
    return {begin, std::max(begin, static_cast<int>(last - offsets_.begin()))};
}

} // namespace ui
