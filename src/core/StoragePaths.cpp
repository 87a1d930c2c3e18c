#include "core/StoragePaths.h"

#include "core/AppSetting.h"
#include "core/Book.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/MoreApplicationInfo.h"
#include "core/Sentence.h"
#include "platform/foundation/StorageFolders.h"

#include <cctype>
#include <cstdio>

namespace {

namespace fs = std::filesystem;
using fnd::StorageFolders;

std::string created(const fs::path& folder, const fs::path& file) {
    StorageFolders::ensureFolder(folder);
    return file.string();
}

fs::path packageDir(std::int64_t bookIndexID) { return StorageFolders::caches() / "Package" / std::to_string(bookIndexID); }

fs::path lessonDir(std::int64_t bookIndexID, std::int64_t lessonId) {
    return packageDir(bookIndexID) / ("Lesson" + std::to_string(lessonId));
}

template <class T>
std::shared_ptr<const T> as(const PathObject& object) {
    auto held = std::get_if<std::shared_ptr<const T>>(&object);
    return held ? *held : nullptr;
}

std::optional<std::int64_t> number(const PathObject& object) {
    if (auto value = std::get_if<std::int64_t>(&object)) return *value;
    if (auto value = std::get_if<bool>(&object)) return *value ? 1 : 0;
    return std::nullopt;
}

std::string recordingName(const PathObject& object) {
    const auto strict = DataSource::sharedDataSource()->appSetting()->strictDegree;
    const bool forced = number(object).value_or(0) != 0;
    if (strict == 1 || forced) return "ArecordedFile.wav";
    return strict != 0 ? "recordedFile.wav" : "NrecordedFile.wav";
}

std::string sentencePath(const PathObject& object, const char* suffix) {
    auto sentence = as<Sentence>(object);
    if (!sentence) return "";
    auto folder = lessonDir(sentence->bookIndexID, sentence->lessonId);
    return created(folder, folder / (std::to_string(sentence->sentenceIndexID) + suffix));
}

std::string lessonPackagePath(const PathObject& object) {
    std::int64_t bookIndexID = 0, lessonId = 0;
    if (auto lesson = as<Lesson>(object)) {
        bookIndexID = lesson->bookIndexID;
        lessonId = lesson->lessonId;
    } else if (auto sentence = as<Sentence>(object)) {
        bookIndexID = sentence->bookIndexID;
        lessonId = sentence->lessonId;
    } else {
        return "";
    }
    return created(packageDir(bookIndexID), packageDir(bookIndexID) / std::to_string(lessonId));
}

std::optional<std::string> animationPath(const PathObject& object, const char* suffix) {
    auto n = number(object);
    if (!n) return std::nullopt;
    return (StorageFolders::documents() / "Animation" / ("Animation" + std::to_string(*n) + suffix)).string();
}

} // namespace

std::string EVSafeFileName(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        bool plain = std::isalnum(c) || c == '-' || c == '_' || (c == '.' && i > 0);
        if (plain && c < 0x80) {
            out += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

std::optional<std::string> EVGetPathWithType(int kind, const PathObject& object) {
    switch (kind) {
    case EVPathTypeDocuments: return StorageFolders::documents().string();
    case EVPathTypeTemp: return StorageFolders::tmp().string();
    case EVPathTypeCaches: return StorageFolders::caches().string();
    case EVPathTypeExamMP3Dir:
        return (StorageFolders::caches() / "ExamMP3" / EVSafeFileName(DataSource::sharedDataSource()->userKey())).string();
    case EVPathTypeUserDataArchive: return (StorageFolders::documents() / "UserData.arch").string();
    case EVPathTypeBookImage: {
        auto book = as<Book>(object);
        if (!book) return "";
        auto folder = StorageFolders::caches() / "bookImage";
        StorageFolders::ensureFolder(folder / "book");
        return (folder / EVSafeFileName(book->imageSrc)).string();
    }
    case EVPathTypeBookPackageDir: {
        auto book = as<Book>(object);
        return book ? packageDir(book->bookIndexID).string() : "";
    }
    case EVPathTypeLessonPackage: return lessonPackagePath(object);
    case EVPathTypeLessonLogZip: {
        auto lesson = as<Lesson>(object);
        if (!lesson) return "";
        auto folder = packageDir(lesson->bookIndexID);
        return created(folder, folder / (std::to_string(lesson->lessonIndexID) + ".zip"));
    }
    case EVPathTypeLessonDir: {
        auto lesson = as<Lesson>(object);
        if (!lesson) return "";
        return created(packageDir(lesson->bookIndexID), lessonDir(lesson->bookIndexID, lesson->lessonId));
    }
    case EVPathTypeSentenceMP3: return sentencePath(object, ".mp3");
    case EVPathTypeSentenceWav: return sentencePath(object, ".wav");
    case EVPathTypeSentenceModel: return sentencePath(object, ".wav.meta-modc3");
    case EVPathTypeRecordWav: return (StorageFolders::tmp() / recordingName(object)).string();
    case EVPathTypeFeedbackWav: return (StorageFolders::tmp() / "feedback.wav").string();
    case EVPathTypeAnimationDir: return (StorageFolders::documents() / "Animation").string();
    case EVPathTypeAnimationImage: return animationPath(object, "");
    case EVPathTypeAnimationTempImage: return animationPath(object, "Temp");
    case EVPathTypeAppImage: {
        auto app = as<MoreApplicationInfo>(object);
        if (!app) return "";
        auto folder = StorageFolders::caches() / "appImage";
        return created(folder, folder / EVSafeFileName(app->imagePath));
    }
    default: return std::nullopt;
    }
}
