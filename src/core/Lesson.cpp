/*
 * Makes lessons from replies and archives, and reads their sentences from the package file.
 * lessonListReplyText prepares the raw text, lessonsFromReply takes the parsed array, and
 * sentences() finds the package and passes its path to sentencesFromPackage, which fills the cache
 * sentences_. bookIndexID and lessonId must be set before that, as they determine the path and are
 * copied into each sentence.
 */
#include "core/Lesson.h"

#include <algorithm>
#include <filesystem>

#include "core/ReplyValue.h"
#include "core/Sentence.h"
#include "core/StorageLayout.h"
#include "core/package/CoursewareReader.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"

namespace {

// The text when it is valid UTF-8, otherwise the empty text.
std::string utf8OrEmpty(const char* bytes) {
    // Reads up to the first zero byte, so the record's text has to be terminated.
    const std::string text(bytes);
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead's top bits give the length: E4 >> 4 is 0x0E, so three bytes, and the next two
        // must have the form 10xxxxxx. One broken sequence empties the whole text, not just that
        // character.
        const size_t length = lead < 0x80            ? 1
                              : (lead >> 5) == 0x06  ? 2
                              : (lead >> 4) == 0x0E  ? 3
                              : (lead >> 3) == 0x1E  ? 4
                                                     : 0;
        if (length == 0 || i + length > text.size()) return "";
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return "";
        i += length;
    }
    return text;
}

bool readInfo(const std::string& path, CoursewareInfo& info) {
    // The "lock" reader goes first and the other is called only when it fails; both fill the same
    // info.
    return Courseware_info_Get_V002_lock(path.c_str(), &info) == kCoursewareOk ||
           Courseware_info_Get_V002(path.c_str(), &info) == kCoursewareOk;
}

bool readSentenceInfo(const std::string& path, int n, CoursewareSentenceInfo& info) {
    return Courseware_sentence_info_Get_V002_lock(path.c_str(), n, &info) == kCoursewareOk ||
           Courseware_sentence_info_Get_V002(path.c_str(), n, &info) == kCoursewareOk;
}

}  // namespace

std::shared_ptr<const Lesson::SentenceList> Lesson::sentences() {
    // Once the list is loaded the disk is not consulted again, so removing the package later does
    // not change the result.
    if (sentences_) return sentences_;
    const std::string path = StorageLayout::lessonPackage(bookIndexID, lessonId);
    std::error_code ignored;
    // The error code overload reports a failed lookup as "not a regular file" instead of throwing;
    // a folder at that path does not count either.
    if (path.empty() || !std::filesystem::is_regular_file(path, ignored)) return nullptr;
    return sentencesFromPackage(path);
}

bool Lesson::packageFileExists(const Lesson& lesson) {
    const std::string path = StorageLayout::lessonPackage(lesson.bookIndexID, lesson.lessonId);
    std::error_code ignored;
    return !path.empty() && std::filesystem::is_regular_file(path, ignored);
}

std::shared_ptr<const Lesson::SentenceList> Lesson::sentencesFromPackage(const std::string& packagePath) {
    // With a list already kept, packagePath is ignored: a call with a different path returns the
    // first package's sentences.
    if (sentences_) return sentences_;
    auto info = std::make_unique<CoursewareInfo>();
    if (!readInfo(packagePath, *info)) return nullptr;
    fnd::Log::debug("Lesson", std::string("lesson package: ") + info->text3);
    // Filled locally and stored only after the last sentence has been read, so a failure midway
    // keeps no partial list and a later call starts over.
    SentenceList list;
    auto record = std::make_unique<CoursewareSentenceInfo>();
    // Sentences are numbered from 1 in the package, so the element at index 0 has sentenceIndexID
    // 1. A count of 0 gives an empty list, which is kept and differs from the nullptr of a
    // failure.
    for (int n = 1; n <= info->sentenceCount; ++n) {
        if (!readSentenceInfo(packagePath, n, *record)) return nullptr;
        auto sentence = std::make_shared<Sentence>();
        sentence->bookIndexID = bookIndexID;
        sentence->lessonId = lessonId;
        sentence->sentenceIndexID = n;
        sentence->roleName = utf8OrEmpty(record->roleText);
        sentence->contentString = utf8OrEmpty(record->text);
        sentence->nativeContentString = utf8OrEmpty(record->nativeText);
        sentence->part = record->part;
        sentence->syllableNumber = record->syllables;
        sentence->sentenceType = record->audioFlags;
        list.push_back(std::move(sentence));
    }
    sentences_ = std::make_shared<const SentenceList>(std::move(list));
    return sentences_;
}

std::string Lesson::lessonListReplyText(std::string wire) {
    // The order matters: {'lessonName':'It@s'} becomes {"lessonName":"It's"}. Replacing "@" first
    // would turn the restored apostrophe into a double quote and end the string early.
    std::replace(wire.begin(), wire.end(), '\'', '"');
    std::replace(wire.begin(), wire.end(), '@', '\'');
    return wire;
}

std::vector<std::shared_ptr<Lesson>> Lesson::lessonsFromReply(const nlohmann::json& array, std::int64_t bookIndexID,
                                                              const std::function<bool(const Lesson&)>& packageExists) {
    std::vector<std::shared_ptr<Lesson>> lessons;
    if (!array.is_array()) return lessons;
    for (const nlohmann::json& element : array) {
        if (!element.is_object()) continue;
        auto lesson = std::make_shared<Lesson>();
        lesson->bookIndexID = bookIndexID;
        lesson->lessonId = ReplyValue::integer(element, "lessonId");
        lesson->lessonName = ReplyValue::text(element, "lessonName");
        // The position is the number of lessons kept so far, not the index in the array, so
        // skipped elements leave no gap.
        lesson->lessonIndexID = static_cast<std::int64_t>(lessons.size());
        // Asked only after the identifiers are set, because packageFileExists builds the path from
        // them. An empty function makes each lesson downloadable.
        lesson->status = packageExists && packageExists(*lesson) ? kStatusReady : kStatusDownloadable;
        lessons.push_back(std::move(lesson));
    }
    return lessons;
}

// The keys must match those in decodeWithCoder. The sentence list is not written; it can be read
// again from the package.
void Lesson::encodeWithCoder(fnd::KeyedArchiver& coder) const {
    coder.encodeInt("bookIndexID", bookIndexID);
    coder.encodeInt("lessonIndexID", lessonIndexID);
    coder.encodeInt("lessonId", lessonId);
    coder.encodeString("lessonName", lessonName);
    coder.encodeInt("status", status);
    coder.encodeFloat("downloadProgress", downloadProgress);
    if (!mp3Url.empty()) coder.encodeString("mp3Url", mp3Url);
    coder.encodeInt("homeworkId", homeworkId);
    coder.encodeString("title", title);
    coder.encodeDate("loadedDate", loadedDate);
}

void Lesson::decodeWithCoder(const fnd::KeyedUnarchiver& coder) {
    bookIndexID = coder.decodeInt("bookIndexID");
    lessonIndexID = coder.decodeInt("lessonIndexID");
    lessonId = coder.decodeInt("lessonId");
    lessonName = coder.decodeString("lessonName");
    status = static_cast<std::int32_t>(coder.decodeInt("status"));
    if (status == kStatusDownloading) status = kStatusDownloadable;
    downloadProgress = coder.decodeFloat("downloadProgress");
    mp3Url = coder.containsKey("mp3Url") ? coder.decodeString("mp3Url") : std::string(); // written when set
    homeworkId = coder.decodeInt("homeworkId");
    title = coder.decodeString("title");
    loadedDate = coder.decodeDate("loadedDate");
}
