#pragma once

#include <cstdint>
#include <string_view>

namespace fnd {

// CRC-32 as zip files use it (polynomial 0xEDB88320, reflected, inverted).
class Crc32 {
public:
    static std::uint32_t of(std::string_view bytes) { return update(0, bytes); }
    // Continues a checksum over more bytes: update(update(0, a), b) == of(a + b).
    static std::uint32_t update(std::uint32_t crc, std::string_view bytes);
};

} // namespace fnd
