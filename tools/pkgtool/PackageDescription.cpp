/*
 * Goes between lesson packages and JSON in both directions. load reads a description and pulls in
 * the audio and model files it names, giving the Content that CoursewareWriter takes. list opens a
 * finished package through the Courseware reader functions and describes it, without the audio
 * itself. The two forms differ: list reports audio flags and a locked state, while load expects
 * file names, so a listing is no substitute for a description.
 */
#include "PackageDescription.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "core/package/CoursewareReader.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A missing or empty key gives an empty string, meaning that the sentence lacks this part; a name
// that cannot be opened throws instead of being skipped.
std::string part(const nlohmann::json& sentence, const char* key, const fs::path& base) {
    const std::string name = sentence.value(key, "");
    return name.empty() ? "" : readFile(base / name);
}

// Each field falls back to an empty text or 0 when its key is absent. A key that is present with
// an unfitting type, null for a text included, throws.
CoursewareWriter::Sentence sentenceFrom(const nlohmann::json& item, const fs::path& base) {
    CoursewareWriter::Sentence s;
    s.role = item.value("role", "");
    s.text = item.value("text", "");
    s.nativeText = item.value("nativeText", "");
    s.part = item.value("part", 0);
    s.syllables = item.value("syllables", 0);
    s.mp3 = part(item, "mp3", base);
    s.wav = part(item, "wav", base);
    s.model = part(item, "model", base);
    return s;
}

}  // namespace

CoursewareWriter::Content PackageDescription::load(const fs::path& descriptionFile) {
    const nlohmann::json description = nlohmann::json::parse(readFile(descriptionFile));
    // File names in the description are relative to its own folder, not the working directory. For
    // a bare "lesson.json" the folder is empty and the two are the same.
    const fs::path base = descriptionFile.parent_path();
    CoursewareWriter::Content content;
    content.text1 = description.value("text1", "");
    content.text2 = description.value("text2", "");
    content.text3 = description.value("text3", "");
    content.number1 = description.value("number1", 0);
    content.number2 = description.value("number2", 0);
    content.number3 = description.value("number3", 0);
    for (const nlohmann::json& item : description.value("sentences", nlohmann::json::array()))
        content.sentences.push_back(sentenceFrom(item, base));
    return content;
}

nlohmann::json PackageDescription::list(const std::string& packagePath) {
    auto info = std::make_unique<CoursewareInfo>();
    const char* path = packagePath.c_str();
    // The locked form is tried first and the plain one only if that fails; the package counts as
    // unreadable when both refuse it.
    const bool locked = Courseware_info_Get_V002_lock(path, info.get()) == kCoursewareOk;
    if (!locked && Courseware_info_Get_V002(path, info.get()) != kCoursewareOk)
        throw std::runtime_error("not a readable lesson package: " + packagePath);
    // Sentences have to be read with the variant that opened the package, so the choice is made
    // once here and used for the whole loop.
    const auto readSentence = locked ? Courseware_sentence_info_Get_V002_lock : Courseware_sentence_info_Get_V002;
    nlohmann::json out = {{"locked", locked},       {"text1", info->text1},     {"number1", info->number1},
                          {"text2", info->text2},   {"number2", info->number2}, {"text3", info->text3},
                          {"number3", info->number3}, {"sentences", nlohmann::json::array()}};
    auto record = std::make_unique<CoursewareSentenceInfo>();
    // Sentence numbers start at 1, so the last one equals sentenceCount. A single unreadable
    // sentence abandons the whole listing.
    for (int n = 1; n <= info->sentenceCount; ++n) {
        if (readSentence(path, n, record.get()) != kCoursewareOk)
            throw std::runtime_error("sentence " + std::to_string(n) + " cannot be read");
        // The values are copied into the JSON, which is why one record can be reused for each
        // sentence.
        out["sentences"].push_back({{"role", record->roleText},
                                    {"text", record->text},
                                    {"nativeText", record->nativeText},
                                    {"part", record->part},
                                    {"syllables", record->syllables},
                                    {"audio", record->audioFlags}});
    }
    return out;
}
