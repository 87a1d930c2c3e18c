#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace acr {
struct AcrImage;
}
namespace media {
struct CameraFrame;
}

// What the card reader makes of one camera picture: the pupil number as text (a blank, then one digit per
// number strip with a filled cell) and one text of choice letters per answer strip ("" when none is filled).
struct CardReading {
    std::string number;
    std::vector<std::string> answers;
};

// Reads one camera picture for the scan screen, in memory: the shorter side scaled to 720 points, the
// reader run with room for 512 number masks and 1024 answer masks. Every failure is logged with its stage
// ("11识别失败！" picture side below 400, "44识别失败！" no reader image of the picture, "55识别失败！"
// no card read, "66识别失败！" anything thrown) and gives nothing.
class CardSnapshot {
public:
    static constexpr int kShorterSide = 720;
    static constexpr int kSmallestSide = 400;
    static constexpr int kNumberCapacity = 512;
    static constexpr int kAnswerCapacity = 1024;

    // `hint`, when given, receives what to tell the pupil when nothing was read (CardScanHint).
    static std::optional<CardReading> read(const media::CameraFrame* frame, std::string* hint = nullptr);
    // A picture as this screen hands it to the reader: gray, its shorter side scaled to 720 and the longer
    // one in proportion, rounded (1080 × 1920 becomes 720 × 1280); nothing when it cannot be made.
    static std::unique_ptr<acr::AcrImage, void (*)(acr::AcrImage*)> readerPicture(const acr::AcrImage& picture);

    // The blank, then for each of `byteSize` / 2 masks the index of its lowest set bit among bits 0..9 (a
    // mask without one adds nothing); nothing without masks.
    static std::string decodeNumberToString(const std::uint16_t* masks, int byteSize);
    // For each of `count` masks: "A" for bit 0, "B" for bit 1, "C" for bit 2, "D" for bit 3, joined.
    static std::vector<std::string> decodeAnswerToString(const std::uint8_t* masks, int count);

private:
    static std::optional<CardReading> readUnguarded(const media::CameraFrame& frame, std::string& hint);
};
