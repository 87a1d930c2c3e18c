/*
 * Gives vocabulary words their picture and sound. write() walks the lists, pages and words, and
 * replaces each word with what writeWord() returns: the same entry, with its drawing swapped for
 * media addresses. Files are named after the English word, so words that reduce to the same name
 * share files and the later one wins.
 */
#include "democontent/DemoWords.h"

#include "democontent/DemoTools.h"
#include "platform/media/Mp3Encoder.h"
#include "platform/media/PcmAudio.h"
#include "speechfixture/SpeechFixture.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <vector>

namespace democontent {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The file name of a word's media: its letters, digits and blanks, blanks made "_".
std::string fileName(const std::string& word)
{
    std::string name;
    // Other characters are dropped: "ice-cream man" becomes "icecream_man".
    for (char c : word) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (c == ' ')
            name += '_';
    }
    if (name.empty())
        throw std::runtime_error("the demo word \"" + word + "\" has no letters to name its files");
    return name;
}

}  // namespace

DemoWords::DemoWords(fs::path out, fs::path work, std::string voice)
    : folder_(std::move(out) / "files" / "words"), work_(std::move(work)), voice_(std::move(voice))
{
}

json DemoWords::write(json vocabulary) const
{
    // Without word pages the vocabulary returns unchanged and no folder is made.
    if (!vocabulary.contains("wordPages"))
        return vocabulary;
    fs::create_directories(folder_);
    fs::create_directories(work_);
    for (auto& [list, pages] : vocabulary["wordPages"].items())
        for (json& page : pages)
            for (json& word : page)
                word = writeWord(std::move(word));
    return vocabulary;
}

json DemoWords::writeWord(json word) const
{
    const std::string english = word.at("wordEN").get<std::string>();
    const std::string name = fileName(english);
    renderPicture(word.at("picture").get<std::string>(), folder_ / (name + ".png"));
    // The SVG shapes are only input for the drawing and do not belong in the returned word.
    word.erase("picture");
    media::PcmAudio audio;
    audio.samples = speechfixture::SpeechFixture::speak(english, voice_).audio.samples;
    writeBytes(folder_ / (name + ".mp3"), media::Mp3Encoder().encode(audio));
    // "${base}" is stored literally; nothing here expands it.
    word["img"] = "${base}/words/" + name + ".png";
    word["mp3"] = "${base}/words/" + name + ".mp3";
    return word;
}

void DemoWords::renderPicture(const std::string& shapes, const fs::path& png) const
{
    const fs::path svg = work_ / "word.svg";
    // The shapes are inserted as they are, so they must be valid SVG. They are drawn over the
    // background and scaled from 100 to 200 pixels a side.
    writeBytes(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
                    "<rect width=\"100\" height=\"100\" rx=\"10\" fill=\"#fffde7\"/>" + shapes + "</svg>");
    runTool({"rsvg-convert", "-w", "200", "-h", "200", "-o", png.string(), svg.string()},
            "rsvg-convert could not draw " + png.string());
}

}  // namespace democontent
