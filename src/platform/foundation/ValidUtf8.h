#pragma once

#include <string>
#include <string_view>

namespace fnd {

// Text from outside (addresses, file names, replies) made fit to store: JSON documents and the
// archives take UTF-8 only. Well-formed UTF-8 is the shortest form of a code point up to U+10FFFF
// that is no surrogate; anything else is malformed.
class ValidUtf8 {
public:
    static bool isValid(std::string_view text);
    // The text with each malformed sequence (its longest start that could still have been
    // well-formed, or one byte) replaced by U+FFFD; well-formed text comes back unchanged.
    static std::string repaired(std::string_view text);

private:
    // The length of the well-formed sequence at `at`, or 0 with `malformed` set to the bytes to replace.
    static std::size_t sequenceAt(std::string_view text, std::size_t at, std::size_t& malformed);
};

} // namespace fnd
