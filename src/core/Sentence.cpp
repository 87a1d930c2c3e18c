/*
 * Locates the files of one sentence on disk and gets them out of the lesson package when they are
 * missing. Paths come from StorageLayout, keyed by book, lesson id and sentence index.
 * getSentenceFiles hands them to ensureFiles, which calls extractFiles only when one of the three
 * is absent. The object caches nothing, so each query looks at the disk again.
 */
#include "core/Sentence.h"

#include <filesystem>

#include "core/StorageLayout.h"
#include "core/package/CoursewareReader.h"

namespace {

std::string sentenceFileOf(const Sentence& sentence, const char* suffix) {
    return StorageLayout::sentenceFile(sentence.bookIndexID, sentence.lessonId, sentence.sentenceIndexID, suffix);
}

}  // namespace

std::string Sentence::roleDisplayString() const { return "[" + roleName + ":] "; }

// Halving drops bit 0, so types 2 and 3 give 1 (true), while 1 and 4 give 0 and 2 (false).
bool Sentence::haveStudyAudio() const { return (sentenceType / 2) % 2 != 0; }

bool Sentence::haveTeacherAudio() const {
    const std::string path = sentenceFileOf(*this, ".mp3");
    std::error_code ignored;
    return !path.empty() && std::filesystem::exists(path, ignored);
}

bool Sentence::lacksReferenceRecording() const {
    // A failed extraction answers false: nothing is known about the recording then, which differs
    // from knowing that there is none.
    if (!getSentenceFiles()) return false;
    std::error_code failed;
    const auto bytes = std::filesystem::file_size(sentenceFileOf(*this, ".wav"), failed);
    // A package entry without a recording extracts successfully but writes no WAV, so a failing
    // size query counts as lacking.
    return failed || bytes < kMinRecordingBytes;
}

bool Sentence::getSentenceFiles() const {
    return ensureFiles(StorageLayout::lessonPackage(bookIndexID, lessonId), sentenceFileOf(*this, ".mp3"),
                       sentenceFileOf(*this, ".wav"), sentenceFileOf(*this, ".wav.meta-modc3"));
}

bool Sentence::extractFiles(const std::string& packagePath, const std::string& mp3Path, const std::string& wavPath,
                            const std::string& modelPath) const {
    const int index = static_cast<int>(sentenceIndexID);
    // The reader takes an int. An index that does not survive the narrowing is refused, as it
    // would otherwise pick another sentence.
    if (index != sentenceIndexID) return false;
    int written = 0;
    if (Courseware_sentence_Get_V002_lock(packagePath.c_str(), index, &written, mp3Path.c_str(), wavPath.c_str(),
                                          modelPath.c_str()) == kCoursewareOk)
        return true;
    // Any failure of the locked attempt leads here, not just a different layout.
    return Courseware_sentence_Get_V002(packagePath.c_str(), index, &written, mp3Path.c_str(), wavPath.c_str(),
                                        modelPath.c_str()) == kCoursewareOk;
}

bool Sentence::ensureFiles(const std::string& packagePath, const std::string& mp3Path, const std::string& wavPath,
                           const std::string& modelPath) const {
    std::error_code ignored;
    const auto present = [&](const std::string& path) { return std::filesystem::exists(path, ignored); };
    if (present(mp3Path) && present(wavPath) && present(modelPath)) return true;
    return extractFiles(packagePath, mp3Path, wavPath, modelPath);
}
