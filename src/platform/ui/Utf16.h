#pragma once

#include "platform/ui/TextRange.h"

#include <string>

namespace ui::utf16 {

// UTF-16 views of UTF-8 text: lengths and ranges in UTF-16 units (an emoji outside the basic plane counts 2).
std::u16string fromUtf8(const std::string& utf8);
// Unpaired surrogates become U+FFFD.
std::string toUtf8(const std::u16string& units);
std::size_t length(const std::string& utf8);
// The range clamped to the text and widened so that it never splits a surrogate pair.
TextRange clamp(const std::u16string& units, TextRange range);
std::string substring(const std::string& utf8, TextRange range);
// The text with `range` (clamped as above) replaced by `replacement`.
std::string replace(const std::string& utf8, TextRange range, const std::string& replacement);
// The range of the character (one code point) ending at `position`, or starting at it.
TextRange characterBefore(const std::u16string& units, std::size_t position);
TextRange characterAfter(const std::u16string& units, std::size_t position);

} // namespace ui::utf16
