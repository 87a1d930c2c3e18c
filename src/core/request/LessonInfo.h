#pragma once

#include "platform/foundation/Archivable.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

// One textbook lesson a phone homework asks the pupil to follow-read. Archived under "bookId" and
// "lessonId" (integers), "bookName" and "lessonName".
class LessonInfo : public fnd::Archivable {
public:
    std::int64_t bookId = 0;
    std::int64_t lessonId = 0;
    std::string bookName;
    std::string lessonName;

    // The lesson is "lessonIndexInBook", or "lessonId" when that is below 1; an "@" in the lesson
    // name stands for an apostrophe.
    static LessonInfo fromDictionary(const nlohmann::json& item);

    std::string archiveClassName() const override { return "LessonInfo"; }
    void encodeWithCoder(fnd::KeyedArchiver& coder) const override;
    void decodeWithCoder(const fnd::KeyedUnarchiver& coder) override;
};
