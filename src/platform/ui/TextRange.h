#pragma once

#include <cstddef>

namespace ui {

// A range of text counted in UTF-16 code units, as text ranges are counted throughout the kit.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;

    std::size_t end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

} // namespace ui
