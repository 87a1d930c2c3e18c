#pragma once

#include <cstdint>
#include <memory>
#include <string>

// One sentence of a lesson, made by the lesson from its package. It extracts
// its teacher audio, reference recording and model file from the package on
// demand. Not archived.
class Sentence : public std::enable_shared_from_this<Sentence> {
public:
    std::int64_t bookIndexID = 0;
    std::int64_t lessonIndexID = 0;  // not filled by the lesson
    std::int64_t lessonId = 0;
    std::int64_t sentenceIndexID = 0;  // 1-based position in the lesson; names its files
    std::string roleName;
    std::string contentString;
    std::string nativeContentString;
    std::int64_t part = 0;
    std::int64_t syllableNumber = 0;
    std::int64_t sentenceType = 0;  // bit 1 (value 2) marks a sentence with a study recording

    // "[role:] " for a dialogue line.
    std::string roleDisplayString() const;
    bool haveStudyAudio() const;
    // The smallest file that holds a recording: a WAV header and some sound.
    static constexpr std::uintmax_t kMinRecordingBytes = 2000;
    // Whether the lesson package was read but gave this sentence no reference recording to play (a sentence
    // that is not for study); extracts the sentence's files when they are missing.
    bool lacksReferenceRecording() const;
    // Whether the teacher audio (path kind EVPathTypeSentenceMP3) is on disk.
    bool haveTeacherAudio() const;

    // Makes sure the teacher audio, reference recording and model file are at
    // path kinds 10 to 12, extracting them from the lesson package when any is
    // missing; true when they are there.
    bool getSentenceFiles() const;

    // Writes the sentence's three files out of the package (locked layout
    // tried first, then plain); true when the reader wrote them.
    bool extractFiles(const std::string& packagePath, const std::string& mp3Path, const std::string& wavPath,
                      const std::string& modelPath) const;
    // True when all three files are present, or after they were extracted.
    bool ensureFiles(const std::string& packagePath, const std::string& mp3Path, const std::string& wavPath,
                     const std::string& modelPath) const;
};
