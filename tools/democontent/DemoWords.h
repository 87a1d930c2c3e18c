#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>

namespace democontent {

/// The words of the demo word lists: for every word of "wordPages" its picture (the description's
/// "picture", SVG shapes on a 100 by 100 canvas, rendered by rsvg-convert) and its sound (the
/// English word spoken in `voice`, MP3) under files/words/, and the word pages with "img" and "mp3"
/// addressed on the server's own base. Throws std::runtime_error naming what is wrong.
class DemoWords {
public:
    DemoWords(std::filesystem::path out, std::filesystem::path work, std::string voice);

    /// The vocabulary description with its pages' words given their media, written as it goes.
    nlohmann::json write(nlohmann::json vocabulary) const;

private:
    nlohmann::json writeWord(nlohmann::json word) const;
    void renderPicture(const std::string& shapes, const std::filesystem::path& png) const;

    std::filesystem::path folder_;
    std::filesystem::path work_;
    std::string voice_;
};

}  // namespace democontent
