#pragma once

#include <cstdint>
#include <string>

// How the chat files a picture it sends: a JPEG at `compressionQuality` (0 smallest to 1 best) that
// travels under the display name `displayName`, at most `longestSide` pixels on its longer side (a larger
// photo, from the album or the camera, is scaled down); a picture of more than `maxPixels` is not sent.
struct ChatImageOptions {
    double compressionQuality = 0.6;
    std::string displayName = "image.jpg";
    int longestSide = 1920;
    std::int64_t maxPixels = 120'000'000;
};
