/*
 * Runs the reading stages in order: working images, frame line, corner marks, layout marks,
 * strips. The stages share the detection image and change it, so their order matters. The first
 * stage that fails ends the reading with 0 and, when a report is given, enters its reason there.
 * The caller's buffers are filled only once every strip has been told.
 */
#include "cardscan/reader/AcrReader.h"

#include "cardscan/reader/AcrPictureCheck.h"

#include <memory>

namespace acr {
namespace {

// Lists the strips that cannot be told, by their place from 1; true when there is none.
bool allTold(const AcrStrings& strips, std::vector<int32_t>* unclear) {
    // Places count from 1, so an unreadable strip at index 4 is listed as 5.
    bool told = true;
    for (int32_t i = 0; i < strips.count; ++i) {
        if (strips.strings[size_t(i)].marks != kAcrUnreadable) continue;
        told = false;
        if (unclear) unclear->push_back(i + 1);
    }
    return told;
}

// Whether the detection image holds a corner mark (the picture is given up: the marks found are painted over).
bool anyCornerMark(AcrImage& detection) {
    std::unique_ptr<AcrCornerList, void (*)(AcrCornerList*)> marks(getCornerArray(&detection), deleteAcrCornerList);
    return marks && marks->count > 0;
}

// Returns 0 in every case, so callers can return its result directly. The picture is measured only
// when there is a report to fill and a gray image to look at.
int32_t refuse(AcrReport* report, AcrRefusal refusal, const AcrImage* gray = nullptr) {
    if (!report) return 0;
    report->refusal = refusal;
    if (gray) judgeAcrPicture(lookAtAcrPicture(*gray), *report);
    return 0;
}

} // namespace

// Both strip lists are emptied before returning, except when the first check fails; nothing is
// reported then either.
int32_t readAcrStrings(AcrImages* images, const AcrCorners* corners, const AcrLocations* locations,
                       AcrStrings* numberStrips, AcrStrings* answerStrips, const AcrBuffers& buffers,
                       AcrReport* report) {
    if (!numberStrips || !answerStrips || !buffers.number || !buffers.answers) return 0;
    // The capacities are compared before anything is copied, so a list too long for its buffer is
    // refused as a layout failure.
    bool read = getAcrStrings(images, corners, locations, numberStrips, answerStrips) &&
                numberStrips->count <= buffers.numberCapacity && answerStrips->count <= buffers.answerCapacity;
    if (read) {
        // Both lists are checked, so every unclear strip is named.
        const bool digits = allTold(*numberStrips, report ? &report->unclearDigits : nullptr);
        const bool answers = allTold(*answerStrips, report ? &report->unclearAnswers : nullptr);
        if (!digits || !answers) refuse(report, AcrRefusal::unclear);
        read = digits && answers;
    } else {
        refuse(report, AcrRefusal::layout, isAcrImages(images) ? images->gray : nullptr);
    }
    if (read) {
        // Unreadable strips were ruled out above, before the masks are narrowed to 16 and 8 bits.
        for (int32_t i = 0; i < numberStrips->count; ++i)
            buffers.number[i] = uint16_t(numberStrips->strings[size_t(i)].marks);
        for (int32_t i = 0; i < answerStrips->count; ++i)
            buffers.answers[i] = uint8_t(answerStrips->strings[size_t(i)].marks);
    }
    *numberStrips = AcrStrings{};
    *answerStrips = AcrStrings{};
    return read ? 1 : 0;
}

int32_t readAcrImage(const AcrImage* image, const AcrBuffers& buffers, AcrInformation* information,
                     AcrReport* report) {
    // Clears what an earlier reading left, as the unclear lists are only appended to.
    if (report) *report = AcrReport{};
    std::unique_ptr<AcrImages, void (*)(AcrImages*)> images(createAcrImages(image), deleteAcrImages);
    if (!isAcrImages(images.get())) return refuse(report, AcrRefusal::picture);
    // Only the line's presence matters here; it is freed unused.
    AcrLine* frame = getHorizon(images->detection);
    if (!frame) {
        if (report) report->cardSeen = anyCornerMark(*images->detection);
        return refuse(report, AcrRefusal::frame, images->gray);
    }
    deleteAcrLine(frame);
    int32_t marks = 0;
    std::unique_ptr<AcrCorners, void (*)(AcrCorners*)> corners(getCorners(images->detection, &marks), deleteAcrCorners);
    // Set before the corners are checked: two marks are too few for a layout but still show that a
    // card is in view.
    if (report) report->cardSeen = marks > 0;
    if (!corners) return refuse(report, AcrRefusal::corners, images->gray);
    AcrLocations locations;
    if (!getLocations(images->detection, corners.get(), &locations))
        return refuse(report, AcrRefusal::layout, images->gray);
    AcrStrings numberStrips, answerStrips;
    if (!readAcrStrings(images.get(), corners.get(), &locations, &numberStrips, &answerStrips, buffers, report))
        return 0;
    // No side marks means the standard card: 100 answers of one byte each and 10 digits of two
    // bytes, hence 20.
    if (information)
        *information = locations.sideMarkCount == 0 ? AcrInformation{0, 1, 100, 100, 10, 20} : AcrInformation{-1, 0, 0, 0, 0, 0};
    return 1;
}

} // namespace acr
