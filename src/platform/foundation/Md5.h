#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fnd {

// MD5 digest (RFC 1321), used for request signatures.
class Md5 {
public:
    static std::array<std::uint8_t, 16> digest(std::string_view bytes);
    // The digest as 32 upper-case hexadecimal digits.
    static std::string hexUpper(std::string_view bytes);
};

} // namespace fnd
