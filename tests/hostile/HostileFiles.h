#pragma once

#include <cstdint>
#include <string>

// Small files that stand for huge content, made while the test runs (never kept in the tree).
class HostileFiles {
public:
    // A valid grey PNG of the given size in pixels, all one colour: about a kilobyte per million pixels.
    static std::string blankPng(std::uint32_t width, std::uint32_t height);
    // A zip with one deflated entry of `bytes` zero bytes; false when it could not be written.
    static bool writeZipOfZeros(const std::string& path, std::uint64_t bytes);
};
