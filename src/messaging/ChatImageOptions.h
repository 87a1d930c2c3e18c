#pragma once

#include <string>

// How the chat files a picture it sends: a JPEG at `compressionQuality` (0 smallest to 1 best) that
// travels under the display name `displayName`.
struct ChatImageOptions {
    double compressionQuality = 0.6;
    std::string displayName = "image.jpg";
};
