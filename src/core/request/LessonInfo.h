#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

// One textbook lesson a phone homework asks the pupil to follow-read.
class LessonInfo {
public:
    std::int64_t bookId = 0;
    std::int64_t lessonId = 0;
    std::string bookName;
    std::string lessonName;

    // The lesson is "lessonIndexInBook", or "lessonId" when that is below 1; an "@" in the lesson
    // name stands for an apostrophe.
    static LessonInfo fromDictionary(const nlohmann::json& item);
};
