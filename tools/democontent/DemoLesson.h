#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace democontent {

/// One demo lesson made from its description: every sentence spoken as one continuous utterance
/// (the reference, with its meta), the teacher's audio in another voice, the lesson package and
/// the analysis archive. Self-checks throw std::runtime_error naming the failing sentence.
class DemoLesson {
public:
    struct Voices {
        std::string reference;
        std::string teacher;
    };

    DemoLesson(const nlohmann::json& description, Voices voices, std::filesystem::path work);

    std::int64_t lessonId() const { return lessonId_; }
    const std::string& name() const { return name_; }

    /// The lesson package, plain or locked.
    std::string package(bool locked) const;
    /// The analysis archive: "n.wav.log2" of every sentence in sentence order, at a fixed time.
    void writeAnalysisZip(const std::filesystem::path& zipPath) const;
    /// Compiles each sentence's recogniser grammar against `dataFolder` and scores each
    /// reference against itself (100 with status 0); throws naming the first sentence that fails.
    void check(const std::filesystem::path& dataFolder) const;

private:
    struct Sentence {
        nlohmann::json description;
        std::filesystem::path reference;  // the 8000 Hz reference recording
        std::vector<std::uint8_t> meta;
        std::int32_t phones = 0;
        std::int32_t syllables = 0;
        std::string teacherMp3;  // empty when the sentence has no teacher audio
    };

    Sentence speak(const nlohmann::json& description, std::size_t number) const;

    std::int64_t lessonId_ = 0;
    std::string name_;
    Voices voices_;
    std::filesystem::path work_;
    std::vector<Sentence> sentences_;
};

}  // namespace democontent
