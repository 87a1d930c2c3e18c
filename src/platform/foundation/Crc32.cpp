/*
 * Computes CRC-32 checksums one byte at a time from a table of 256 entries built at compile time.
 */
#include "platform/foundation/Crc32.h"

#include <array>

namespace fnd {
namespace {

constexpr std::array<std::uint32_t, 256> makeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr auto kTable = makeTable();

} // namespace

std::uint32_t Crc32::update(std::uint32_t crc, std::string_view bytes) {
    // Undoes the closing inversion of the previous call, which is what lets a checksum continue.
    crc = ~crc;
    for (unsigned char byte : bytes) crc = kTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

} // namespace fnd
