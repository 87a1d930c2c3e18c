#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// A picture as the core keeps it: its encoded bytes (PNG, JPEG, GIF or BMP) with its size in
// pixels. The core only checks that the bytes decode; the host paints them.
class EncodedImage {
public:
    // The most pixels a picture may have (4096 x 4096): decoding one takes up to 64 MiB.
    static constexpr std::int64_t kPixelBudget = 4096LL * 4096;
    // The most encoded bytes a downloaded picture may have: replies beyond it are stopped.
    static constexpr std::size_t kMaxEncodedBytes = 16u << 20;

    // The picture of `bytes`, or null when they do not decode as a picture or its header states
    // more pixels than the budget (refused before decoding, and reported in the log).
    static std::shared_ptr<const EncodedImage> decode(std::string bytes);
    // The picture of the file's bytes, or null when it cannot be read or does not decode.
    static std::shared_ptr<const EncodedImage> fromFile(const std::string& path);

    EncodedImage(std::string bytes, int width, int height);

    const std::string& bytes() const { return bytes_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // What the picture costs a cache: its encoded bytes.
    std::size_t cost() const { return bytes_.size(); }

private:
    std::string bytes_;
    int width_;
    int height_;
};

using ImagePtr = std::shared_ptr<const EncodedImage>;
