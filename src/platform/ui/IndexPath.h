#pragma once

#include <compare>

namespace ui {

// A row (or item) of a section in a table or collection view.
struct IndexPath {
    int section = 0;
    int row = 0;

    auto operator<=>(const IndexPath&) const = default;
};

} // namespace ui
