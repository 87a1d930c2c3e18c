#pragma once

#include <string>

namespace ui::utf8 {

// Code points of UTF-8 text; malformed bytes become U+FFFD.
std::u32string decode(const std::string& text);
std::string encode(const std::u32string& text);
// Number of code points.
std::size_t length(const std::string& text);

} // namespace ui::utf8
