#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class Book;
class Lesson;
class Sentence;
class MoreApplicationInfo;

// The kinds of stored file and folder the core knows about.
enum EVPathType : int {
    EVPathTypeDocuments = 0,
    EVPathTypeTemp = 1,
    EVPathTypeCaches = 2,
    EVPathTypeExamMP3Dir = 3,
    EVPathTypeUserDataArchive = 4,
    EVPathTypeBookImage = 5,
    EVPathTypeBookPackageDir = 6,
    EVPathTypeLessonPackage = 7,
    EVPathTypeLessonLogZip = 8,
    EVPathTypeLessonDir = 9,
    EVPathTypeSentenceMP3 = 10,
    EVPathTypeSentenceWav = 11,
    EVPathTypeSentenceModel = 12,
    EVPathTypeRecordWav = 13,
    EVPathTypeFeedbackWav = 14,
    EVPathTypeAnimationDir = 15,
    EVPathTypeAnimationImage = 16,
    EVPathTypeAnimationTempImage = 17,
    EVPathTypeAppImage = 18,
};

// The object a path belongs to: nothing, a number (integer or bool), a text, or a record.
using PathObject = std::variant<std::monostate, std::int64_t, bool, std::string, std::shared_ptr<const Book>,
                                std::shared_ptr<const Lesson>, std::shared_ptr<const Sentence>,
                                std::shared_ptr<const MoreApplicationInfo>>;

// The path of a stored file or folder below the home root's Documents, Caches and tmp folders.
// Kinds 5 to 12 and 18 give the empty text when the object is not of the class the kind takes;
// kinds 16 and 17 give nullopt when the object is not a number, and so does a kind outside
// 0 to 18. Kinds 5 and 7 to 12 and 18 create the folder the file goes into. File names that
// come from servers (cover and application pictures) and the user key are made safe to use as
// one path component, so they never leave their folder.
std::optional<std::string> EVGetPathWithType(int kind, const PathObject& object = {});

// A text as one safe path component: every byte other than letters, digits, "-", "_" and a "."
// that does not start the name is written as "%XX".
std::string EVSafeFileName(const std::string& text);
