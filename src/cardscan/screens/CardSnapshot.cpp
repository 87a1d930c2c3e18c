/*
 * Turns a camera frame into a pupil number and answer texts in stages, each of which can end the
 * attempt. The public entry rejects small frames and catches exceptions, then the pixels become a
 * tightly packed reader image, a gray scaled copy of that goes to the reader, and the bit masks it
 * fills are decoded to text. Reader images are held by unique pointers with the reader's own
 * deleter, so an early return frees them. The hint text starts as a default and is replaced only
 * when the reader itself reports a failure.
 */
#include "cardscan/screens/CardSnapshot.h"

#include "cardscan/reader/AcrImage.h"
#include "cardscan/reader/AcrReader.h"
#include "cardscan/screens/CardScanHint.h"
#include "platform/foundation/Log.h"
#include "platform/media/CameraFrame.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

namespace {

constexpr const char* kTag = "scanViewController";

using ImagePtr = std::unique_ptr<acr::AcrImage, void (*)(acr::AcrImage*)>;

std::nullopt_t failed(const char* text)
{
    fnd::Log::info(kTag, text);
    return std::nullopt;
}

// The frame's pixels as a 32-bit reader image, or nothing when its buffer is shorter than its size says.
ImagePtr readerImage(const media::CameraFrame& frame)
{
    ImagePtr none(nullptr, acr::deleteAcrImage);
    const std::size_t row = static_cast<std::size_t>(frame.width) * 4;
    // The sign is tested before the cast, because a negative stride would turn into a huge
    // unsigned number and pass the size comparison.
    if (frame.bytesPerRow < 0 || static_cast<std::size_t>(frame.bytesPerRow) < row) return none;
    // The last row counts without its padding, so a buffer that ends right after the last pixel is
    // accepted. The subtraction relies on a height of at least 1, which the minimum side checked
    // in read guarantees.
    const std::size_t needed = static_cast<std::size_t>(frame.bytesPerRow) * (frame.height - 1) + row;
    if (frame.pixels.size() < needed) return none;
    if (static_cast<std::size_t>(frame.bytesPerRow) == row)
        return ImagePtr(acr::createAcrImage(32, frame.width, frame.height, frame.pixels.data()), acr::deleteAcrImage);
    // The reader's create call takes no stride, so padded rows are copied together first. At width
    // 1080 a row is 4320 bytes; with a stride of 4352, row 2 moves from offset 8704 to 8640.
    std::vector<std::uint8_t> packed(row * frame.height);
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(packed.data() + row * y, frame.pixels.data() + static_cast<std::size_t>(frame.bytesPerRow) * y, row);
    return ImagePtr(acr::createAcrImage(32, frame.width, frame.height, packed.data()), acr::deleteAcrImage);
}

} // namespace

std::optional<CardReading> CardSnapshot::read(const media::CameraFrame* frame, std::string* hint)
{
    std::string said = CardScanHint::kPlaceCard;
    std::optional<CardReading> reading;
    try {
        if (!frame || frame->width < kSmallestSide || frame->height < kSmallestSide) reading = failed("11识别失败！");
        else reading = readUnguarded(*frame, said);
    } catch (const std::exception&) {
        reading = failed("66识别失败！");
    }
    if (hint) *hint = reading ? std::string() : said;
    return reading;
}

std::optional<CardReading> CardSnapshot::readUnguarded(const media::CameraFrame& frame, std::string& hint)
{
    const ImagePtr picture = readerImage(frame);
    const ImagePtr scaled = picture ? readerPicture(*picture) : ImagePtr(nullptr, acr::deleteAcrImage);
    if (!scaled) return failed("44识别失败！");
    std::vector<std::uint16_t> number(kNumberCapacity);
    std::vector<std::uint8_t> answers(kAnswerCapacity);
    acr::AcrInformation information;
    acr::AcrReport report;
    if (!acr::readAcrImage(scaled.get(), acr::AcrBuffers{number.data(), kNumberCapacity, answers.data(), kAnswerCapacity},
                           &information, &report)) {
        hint = CardScanHint::textOf(report);
        return failed("55识别失败！");
    }
    // The number length is in bytes and each mask takes two, hence the doubled capacity. Both
    // limits keep the decoders inside the vectors whatever lengths the reader reports.
    return CardReading{decodeNumberToString(number.data(), std::min(information.numberBytes, kNumberCapacity * 2)),
                       decodeAnswerToString(answers.data(), std::min(information.answerBytes, kAnswerCapacity))};
}

ImagePtr CardSnapshot::readerPicture(const acr::AcrImage& picture)
{
    ImagePtr gray(acr::getGrayAcrImage(&picture), acr::deleteAcrImage);
    if (!gray) return gray;
    const long shorter = std::min(picture.width, picture.height);
    // Adding half the divisor before the integer division rounds to the nearest point: a 1000 ×
    // 1501 picture gives (1501 × 720 + 500) / 1000 = 1081 for the longer side.
    const auto scaledSide = [&](long side) { return static_cast<int32_t>((side * kShorterSide + shorter / 2) / shorter); };
    return ImagePtr(acr::getStretchGrayAcrImage(gray.get(), scaledSide(picture.width), scaledSide(picture.height)),
                    acr::deleteAcrImage);
}

std::string CardSnapshot::decodeNumberToString(const std::uint16_t* masks, int byteSize)
{
    if (!masks) return {};
    std::string text = " ";
    // Masks 0x0008, 0 and 0x0024 give a blank followed by "32": the empty one is skipped and the
    // last stops at bit 2.
    for (int i = 0; i < byteSize / 2; ++i)
        for (int digit = 0; digit < 10; ++digit)
            if (masks[i] & (1u << digit)) {
                text += static_cast<char>('0' + digit);
                break;
            }
    return text;
}

std::vector<std::string> CardSnapshot::decodeAnswerToString(const std::uint8_t* masks, int count)
{
    std::vector<std::string> texts;
    if (!masks || count <= 0) return texts;
    for (int i = 0; i < count; ++i) {
        std::string text;
        for (int bit = 0; bit < 4; ++bit)
            if (masks[i] & (1u << bit)) text += static_cast<char>('A' + bit);
        // An empty text is stored too, so the index stays that of the strip; masks 5 and 0 give
        // "AC" and "".
        texts.push_back(text);
    }
    return texts;
}
