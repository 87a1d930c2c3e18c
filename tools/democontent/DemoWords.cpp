#include "democontent/DemoWords.h"

#include "platform/media/Mp3Encoder.h"
#include "platform/media/PcmAudio.h"
#include "speechfixture/SpeechFixture.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace democontent {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

void writeBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    if (!out.flush())
        throw std::runtime_error("cannot write " + file.string());
}

// The file name of a word's media: its letters, digits and blanks, blanks made "_".
std::string fileName(const std::string& word)
{
    std::string name;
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
    word.erase("picture");
    media::PcmAudio audio;
    audio.samples = speechfixture::SpeechFixture::speak(english, voice_).audio.samples;
    writeBytes(folder_ / (name + ".mp3"), media::Mp3Encoder().encode(audio));
    word["img"] = "${base}/words/" + name + ".png";
    word["mp3"] = "${base}/words/" + name + ".mp3";
    return word;
}

void DemoWords::renderPicture(const std::string& shapes, const fs::path& png) const
{
    const fs::path svg = work_ / "word.svg";
    writeBytes(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
                    "<rect width=\"100\" height=\"100\" rx=\"10\" fill=\"#fffde7\"/>" + shapes + "</svg>");
    std::vector<std::string> args = {"rsvg-convert", "-w", "200", "-h", "200", "-o", png.string(), svg.string()};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = 0;
    if (posix_spawnp(&child, "rsvg-convert", nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("rsvg-convert could not draw " + png.string());
}

}  // namespace democontent
