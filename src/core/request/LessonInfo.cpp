#include "core/request/LessonInfo.h"

#include "core/ReplyValue.h"

#include <algorithm>

LessonInfo LessonInfo::fromDictionary(const nlohmann::json& item)
{
    LessonInfo lesson;
    lesson.bookId = ReplyValue::integer(item, "bookId");
    lesson.lessonId = ReplyValue::integer(item, "lessonIndexInBook");
    if (lesson.lessonId < 1)
        lesson.lessonId = ReplyValue::integer(item, "lessonId");
    lesson.bookName = ReplyValue::text(item, "bookName");
    lesson.lessonName = ReplyValue::text(item, "lessonName");
    std::replace(lesson.lessonName.begin(), lesson.lessonName.end(), '@', '\'');
    return lesson;
}
