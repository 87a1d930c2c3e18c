#include "cardscan/reader/AcrReader.h"

#include <memory>

namespace acr {

int32_t readAcrStrings(AcrImages* images, const AcrCorners* corners, const AcrLocations* locations,
                       AcrStrings* numberStrips, AcrStrings* answerStrips, const AcrBuffers& buffers) {
    if (!numberStrips || !answerStrips || !buffers.number || !buffers.answers) return 0;
    const bool read = getAcrStrings(images, corners, locations, numberStrips, answerStrips) &&
                      numberStrips->count <= buffers.numberCapacity && answerStrips->count <= buffers.answerCapacity;
    if (read) {
        for (int32_t i = 0; i < numberStrips->count; ++i)
            buffers.number[i] = uint16_t(numberStrips->strings[size_t(i)].marks);
        for (int32_t i = 0; i < answerStrips->count; ++i)
            buffers.answers[i] = uint8_t(answerStrips->strings[size_t(i)].marks);
    }
    *numberStrips = AcrStrings{};
    *answerStrips = AcrStrings{};
    return read ? 1 : 0;
}

int32_t readAcrImage(const AcrImage* image, const AcrBuffers& buffers, AcrInformation* information) {
    std::unique_ptr<AcrImages, void (*)(AcrImages*)> images(createAcrImages(image), deleteAcrImages);
    if (!isAcrImages(images.get())) return 0;
    AcrLine* frame = getHorizon(images->detection);
    if (!frame) return 0;
    deleteAcrLine(frame);
    std::unique_ptr<AcrCorners, void (*)(AcrCorners*)> corners(getCorners(images->detection), deleteAcrCorners);
    AcrLocations locations;
    if (!corners || !getLocations(images->detection, corners.get(), &locations)) return 0;
    AcrStrings numberStrips, answerStrips;
    if (!readAcrStrings(images.get(), corners.get(), &locations, &numberStrips, &answerStrips, buffers)) return 0;
    if (information)
        *information = locations.sideMarkCount == 0 ? AcrInformation{0, 1, 100, 100, 10, 20} : AcrInformation{-1, 0, 0, 0, 0, 0};
    return 1;
}

} // namespace acr
