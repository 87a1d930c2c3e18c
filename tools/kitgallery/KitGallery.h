#pragma once

#include <filesystem>
#include <string>

// Paints every gallery page on the chosen device with the Qt host's painter, offscreen, on a virtual clock,
// and writes "<page>.png" into the output folder at the device's scale.
class KitGallery {
public:
    // Returns the process exit code; reports failures on standard error.
    static int run(const std::filesystem::path& outDir, const std::string& device);
    static std::string usage();
};
