/*
 * Turns a path kind and a loosely typed object into a path, by unpacking the fields that
 * StorageLayout needs. EVGetPathWithType is the one switch over the kinds; the helpers serve kinds
 * that share a rule or accept several object types. Two failures stay distinct: an empty text for
 * an unsuitable record, and nullopt for an unknown kind or an animation without a number. The exam
 * folder and the recording path also depend on the current state of DataSource, so the same
 * arguments can give another path later.
 */
#include "core/StoragePaths.h"

#include "core/AppSetting.h"
#include "core/Book.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/MoreApplicationInfo.h"
#include "core/Sentence.h"
#include "core/StorageLayout.h"

namespace {

// Gives null both when the variant holds another type and when it holds a null pointer of the
// right type, so callers need a single test.
template <class T>
std::shared_ptr<const T> as(const PathObject& object) {
    auto held = std::get_if<std::shared_ptr<const T>>(&object);
    return held ? *held : nullptr;
}

// std::get_if matches the exact alternative and does not convert, so the integer and the bool are
// tried separately. A text is not parsed, even if it holds digits.
std::optional<std::int64_t> number(const PathObject& object) {
    if (auto value = std::get_if<std::int64_t>(&object)) return *value;
    if (auto value = std::get_if<bool>(&object)) return *value ? 1 : 0;
    return std::nullopt;
}

// For this kind the object is the `forced` flag: true or a non-zero number forces, and anything
// else, including no object, counts as not forced.
std::string recordingPath(const PathObject& object) {
    return StorageLayout::recordWav(DataSource::sharedDataSource()->appSetting()->strictDegree,
                                    number(object).value_or(0) != 0);
}

std::string sentencePath(const PathObject& object, const char* suffix) {
    auto sentence = as<Sentence>(object);
    return sentence ? StorageLayout::sentenceFile(sentence->bookIndexID, sentence->lessonId, sentence->sentenceIndexID, suffix)
                    : "";
}

// A lesson and any of its sentences lead to the same package, because both carry the book id and
// the lesson id.
std::string lessonPackagePath(const PathObject& object) {
    if (auto lesson = as<Lesson>(object)) return StorageLayout::lessonPackage(lesson->bookIndexID, lesson->lessonId);
    if (auto sentence = as<Sentence>(object)) return StorageLayout::lessonPackage(sentence->bookIndexID, sentence->lessonId);
    return "";
}

// Number 3 with the suffix "Temp" gives "Animation3Temp"; no file extension is added.
std::optional<std::string> animationPath(const PathObject& object, const char* suffix) {
    auto n = number(object);
    if (!n) return std::nullopt;
    return StorageLayout::animationImage(*n, suffix);
}

} // namespace

std::string EVSafeFileName(const std::string& text) { return StorageLayout::safeFileName(text); }

std::optional<std::string> EVGetPathWithType(int kind, const PathObject& object) {
    switch (kind) {
    case EVPathTypeDocuments: return StorageLayout::documents();
    case EVPathTypeTemp: return StorageLayout::temp();
    case EVPathTypeCaches: return StorageLayout::caches();
    case EVPathTypeExamMP3Dir: return StorageLayout::examMp3Dir(DataSource::sharedDataSource()->userKey());
    case EVPathTypeUserDataArchive: return StorageLayout::userDataArchive();
    case EVPathTypeBookImage: {
        auto book = as<Book>(object);
        return book ? StorageLayout::bookImage(book->imageSrc) : "";
    }
    case EVPathTypeBookPackageDir: {
        auto book = as<Book>(object);
        return book ? StorageLayout::bookPackageDir(book->bookIndexID) : "";
    }
    case EVPathTypeLessonPackage: return lessonPackagePath(object);
    case EVPathTypeLessonLogZip: {
        auto lesson = as<Lesson>(object);
        return lesson ? StorageLayout::lessonLogZip(lesson->bookIndexID, lesson->lessonIndexID) : "";
    }
    case EVPathTypeLessonDir: {
        auto lesson = as<Lesson>(object);
        return lesson ? StorageLayout::lessonDir(lesson->bookIndexID, lesson->lessonId) : "";
    }
    case EVPathTypeSentenceMP3: return sentencePath(object, ".mp3");
    case EVPathTypeSentenceWav: return sentencePath(object, ".wav");
    case EVPathTypeSentenceModel: return sentencePath(object, ".wav.meta-modc3");
    case EVPathTypeRecordWav: return recordingPath(object);
    case EVPathTypeFeedbackWav: return StorageLayout::feedbackWav();
    case EVPathTypeAnimationDir: return StorageLayout::animationDir();
    case EVPathTypeAnimationImage: return animationPath(object, "");
    case EVPathTypeAnimationTempImage: return animationPath(object, "Temp");
    case EVPathTypeAppImage: {
        auto app = as<MoreApplicationInfo>(object);
        return app ? StorageLayout::appImage(app->imagePath) : "";
    }
    // The kind arrives as a plain int, so values outside the enumeration can get here.
    default: return std::nullopt;
    }
}
