#pragma once

#include "core/request/LessonInfo.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// One phone homework: the requirement, the teacher, two dates and the lessons to follow-read.
class HomeworkInfo {
public:
    std::string content;  // always holds "作业要求"
    std::string teacherName;
    std::string time;
    std::string endDate;  // the date part only
    bool isShowMore = false;
    // The lessons in the server's order; nullopt when the reply gave no lesson array.
    std::optional<std::vector<LessonInfo>> lessonInfo;

    static HomeworkInfo fromDictionary(const nlohmann::json& item);
};
