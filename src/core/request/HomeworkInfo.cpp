#include "core/request/HomeworkInfo.h"

#include "core/ReplyValue.h"

namespace {

const nlohmann::json* lessonValue(const nlohmann::json& item)
{
    for (const char* key : {"homeworkLessons", "homework"}) {
        auto found = item.find(key);
        if (found != item.end() && !found->empty())
            return &*found;
    }
    auto found = item.find("homework");
    return found == item.end() ? nullptr : &*found;
}

}  // namespace

HomeworkInfo HomeworkInfo::fromDictionary(const nlohmann::json& item)
{
    HomeworkInfo homework;
    homework.content = ReplyValue::text(item, "content");
    if (homework.content.find("作业要求") == std::string::npos)
        homework.content = "作业要求: " + homework.content;
    homework.teacherName = ReplyValue::text(item, "teacher");
    homework.time = ReplyValue::text(item, "createDate");
    const std::string endDate = ReplyValue::text(item, "endDate");
    homework.endDate = endDate.substr(0, endDate.find(' '));
    const nlohmann::json* lessons = lessonValue(item);
    if (lessons && lessons->is_array()) {
        homework.lessonInfo.emplace();
        for (const nlohmann::json& lesson : *lessons)
            if (lesson.is_object())
                homework.lessonInfo->push_back(LessonInfo::fromDictionary(lesson));
    }
    return homework;
}
