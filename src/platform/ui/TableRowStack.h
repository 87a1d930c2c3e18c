#pragma once

#include <utility>
#include <vector>

namespace ui {

// The rows of one table section stacked downwards from an origin: each row's height is kept, and each row's
// offset from the origin is the sum of the heights above it. A change re-adds the offsets from the first
// changed row down (once, when an offset is next read), moving the origin costs nothing, and the row at a
// point is found by binary search: a list of ten thousand rows changed at its end costs what a short one does.
class TableRowStack {
public:
    void assign(std::vector<double> heights);
    void insert(int row, double height);
    void erase(int row);
    void setHeight(int row, double height);
    void setOrigin(double origin) { origin_ = origin; }

    int count() const { return static_cast<int>(heights_.size()); }
    bool empty() const { return heights_.empty(); }
    double origin() const { return origin_; }
    double height() const;
    double rowTop(int row) const;
    double rowHeight(int row) const { return heights_[row]; }
    // The row whose span holds `y`, or -1.
    int rowAt(double y) const;
    // The rows [first, last) that reach into the band from `minY` to `maxY`.
    std::pair<int, int> rowsIn(double minY, double maxY) const;

private:
    void restack() const;
    void changedFrom(int row);

    double origin_ = 0;
    std::vector<double> heights_;
    mutable std::vector<double> offsets_; // offsets_[r]: the heights of rows 0..r-1 summed
    mutable int validUpTo_ = 0;           // offsets_[0..validUpTo_) are right
};

} // namespace ui
