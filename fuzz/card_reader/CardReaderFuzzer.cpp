// libFuzzer target: a PNG picture of a card, decoded and read by the card reader.
#include "ScratchFolder.h"

#include "acrread/AcrPicture.h"
#include "cardgen/CardPng.h"
#include "cardscan/reader/AcrReader.h"

#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One folder serves the whole run, so inputs do not each create their own.
    static const fuzz::ScratchFolder folder;
    const auto file = folder.write("card.png", std::string_view(reinterpret_cast<const char*>(data), size));
    cardgen::CardPng png;
    // Pictures that do not decode, or exceed 2048 pixels on either side, end here, which bounds
    // the work per input.
    if (!cardgen::CardPng::read(file.string(), png) || png.width > 2048 || png.height > 2048)
        return 0;
    const acrread::AcrImagePtr image = acrread::acrImageOf(png);
    if (!image)
        return 0;
    // The capacities passed to the reader are element counts, 512 and 1024, and must stay equal to
    // these vector sizes.
    std::vector<uint16_t> number(512);
    std::vector<uint8_t> answers(1024);
    acr::AcrInformation information;
    (void)acr::readAcrImage(image.get(), {number.data(), 512, answers.data(), 1024}, &information);
    return 0;
}
