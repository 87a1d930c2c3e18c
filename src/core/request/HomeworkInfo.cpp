/*
 * Builds a homework record from a reply item and moves it to and from a keyed archive.
 * fromDictionary() adjusts the requirement and end date once, so the archive holds the adjusted
 * texts and decoding takes them as they are. An absent lesson list stays distinct from an empty
 * one on both paths.
 */
#include "core/request/HomeworkInfo.h"

#include "core/ReplyValue.h"
#include "platform/foundation/KeyedArchive.h"

namespace {

// Prefers the first key with a non-empty value; null and [] count as empty. Failing that, an empty
// "homework" is still returned, so [] there gives an empty list rather than nullopt. The pointer
// leads into item and lives no longer than it.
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

std::shared_ptr<HomeworkInfo> HomeworkInfo::fromDictionary(const nlohmann::json& item)
{
    auto result = std::make_shared<HomeworkInfo>();
    HomeworkInfo& homework = *result;
    homework.content = ReplyValue::text(item, "content");
    // The label is added when the text lacks it, so an empty text becomes the label alone.
    if (homework.content.find("作业要求") == std::string::npos)
        homework.content = "作业要求: " + homework.content;
    homework.teacherName = ReplyValue::text(item, "teacher");
    homework.time = ReplyValue::text(item, "createDate");
    const std::string endDate = ReplyValue::text(item, "endDate");
    // "2024-05-01 18:00" is cut at position 10 to "2024-05-01"; without a blank, find gives npos
    // and the whole text stays.
    homework.endDate = endDate.substr(0, endDate.find(' '));
    const nlohmann::json* lessons = lessonValue(item);
    if (lessons && lessons->is_array()) {
        // Created before the loop, so an array without objects still gives a list.
        homework.lessonInfo.emplace();
        for (const nlohmann::json& lesson : *lessons)
            if (lesson.is_object())
                homework.lessonInfo->push_back(std::make_shared<LessonInfo>(LessonInfo::fromDictionary(lesson)));
    }
    return result;
}

void HomeworkInfo::encodeWithCoder(fnd::KeyedArchiver& coder) const
{
    coder.encodeString("content", content);
    coder.encodeString("teacherName", teacherName);
    coder.encodeString("time", time);
    coder.encodeString("endDate", endDate);
    coder.encodeBool("isShowMore", isShowMore);
    // The key is left out for nullopt, which is how decoding tells it from an empty list.
    if (lessonInfo)
        coder.encodeObjects("lessonInfo", *lessonInfo);
}

void HomeworkInfo::decodeWithCoder(const fnd::KeyedUnarchiver& coder)
{
    content = coder.decodeString("content");
    teacherName = coder.decodeString("teacherName");
    time = coder.decodeString("time");
    endDate = coder.decodeString("endDate");
    isShowMore = coder.decodeBool("isShowMore");
    if (const fnd::ArchiveValue lessons = coder.containsKey("lessonInfo") ? coder.decodeValue("lessonInfo") : fnd::ArchiveValue();
        lessons.isArray())
        lessonInfo = lessons.objectsAs<LessonInfo>();
}
