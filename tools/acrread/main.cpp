// acrread FILE.png [--stages OUT.png]
// Runs the card reader's stages on a picture and prints what each found as JSON; with --stages it
// also writes the detection image with the findings drawn over it.
#include "acrread/CardStages.h"
#include "acrread/StagePicture.h"
#include "cardgen/CardPng.h"

#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    std::string input, stagesOut;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--stages" && i + 1 < argc) stagesOut = argv[++i];
        else if (input.empty() && arg.rfind("--", 0) != 0) input = arg;
        else input.clear(), i = argc;
    }
    if (input.empty()) {
        std::fprintf(stderr, "usage: acrread FILE.png [--stages OUT.png]\n");
        return 2;
    }
    cardgen::CardPng png;
    if (!cardgen::CardPng::read(input, png)) {
        std::fprintf(stderr, "acrread: cannot read %s\n", input.c_str());
        return 1;
    }
    std::unique_ptr<acr::AcrImage, void (*)(acr::AcrImage*)> picture(
        acr::createAcrImage(uint32_t(png.depth), png.width, png.height, nullptr), acr::deleteAcrImage);
    if (!picture) {
        std::fprintf(stderr, "acrread: picture too large\n");
        return 1;
    }
    const size_t row = size_t(png.width) * size_t(png.depth / 8);
    for (int y = 0; y < png.height; ++y)
        std::copy_n(png.pixels.data() + size_t(y) * row, row, picture->data.data() + size_t(y) * size_t(picture->bytesPerRow));
    const acrread::CardStages stages = acrread::CardStages::run(*picture);
    std::printf("%s\n", stages.toJson().dump(2).c_str());
    if (!stagesOut.empty() && !acrread::StagePicture(stages).write(stagesOut)) {
        std::fprintf(stderr, "acrread: cannot write %s\n", stagesOut.c_str());
        return 1;
    }
    return 0;
}
