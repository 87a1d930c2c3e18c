#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>

namespace democontent {

/// The media of the demo dubbing works, under files/dubbing/: per work a card picture (the film's colour and
/// name, 320 × 240, drawn by rsvg-convert) as its cover "<id>.jpg" and large cover "<id>_big.jpg", and a
/// short video "videos/<id>.webm" (that card for about five seconds with one spoken line, VP8 and Vorbis
/// through GStreamer). Works get "userName" (the dubber, as the work page reads it) from "realName".
/// Throws std::runtime_error naming what is wrong.
class DemoDubbing {
public:
    static constexpr int kWidth = 320, kHeight = 240, kSeconds = 5;

    DemoDubbing(std::filesystem::path out, std::filesystem::path work, std::string voice);

    /// The dubbing description with its works completed, their media written as it goes.
    nlohmann::json write(nlohmann::json dubbing) const;
    /// The card colour of a film ("#rrggbb"), one per film id.
    static std::string colourOf(long long filmId);

private:
    void writeWork(const nlohmann::json& work) const;
    void drawCard(const nlohmann::json& work, const std::filesystem::path& png) const;

    std::filesystem::path folder_;
    std::filesystem::path work_;
    std::string voice_;
};

/// Runs a GStreamer pipeline description to its end; throws std::runtime_error with the pipeline's error.
void runPipeline(const std::string& description);

}  // namespace democontent
