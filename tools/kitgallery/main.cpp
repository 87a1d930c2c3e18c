/*
 * Accepts one output folder and an optional device name, the last one given winning, and returns 2
 * with the usage text for other arguments, including a --device without a value.
 */
#include "KitGallery.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    std::string device = "phone";
    std::string out;
    bool wrong = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--device" && i + 1 < argc) device = argv[++i];
        else if (out.empty() && arg.rfind("--", 0) != 0) out = arg;
        else wrong = true;
    }
    if (wrong || out.empty() || (device != "phone" && device != "tablet")) {
        std::fprintf(stderr, "%s\n", KitGallery::usage().c_str());
        return 2;
    }
    return KitGallery::run(out, device);
}
