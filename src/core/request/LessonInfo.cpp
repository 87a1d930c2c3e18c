/*
 * Reads one lesson from a homework item and moves it to and from a keyed archive. The choice of
 * lesson number and the apostrophes are settled in fromDictionary(), so the archive holds final
 * values under the field names, not the reply's keys.
 */
#include "core/request/LessonInfo.h"

#include "core/ReplyValue.h"
#include "platform/foundation/KeyedArchive.h"

#include <algorithm>

LessonInfo LessonInfo::fromDictionary(const nlohmann::json& item)
{
    LessonInfo lesson;
    lesson.bookId = ReplyValue::integer(item, "bookId");
    lesson.lessonId = ReplyValue::integer(item, "lessonIndexInBook");
    // An index of 0 with a "lessonId" of 57 gives 57; an index of 3 is kept.
    if (lesson.lessonId < 1)
        lesson.lessonId = ReplyValue::integer(item, "lessonId");
    lesson.bookName = ReplyValue::text(item, "bookName");
    lesson.lessonName = ReplyValue::text(item, "lessonName");
    // Lesson names alone are changed here: "It@s" becomes "It's", while an "@" in the book name
    // stays.
    std::replace(lesson.lessonName.begin(), lesson.lessonName.end(), '@', '\'');
    return lesson;
}

void LessonInfo::encodeWithCoder(fnd::KeyedArchiver& coder) const
{
    coder.encodeInt("bookId", bookId);
    coder.encodeInt("lessonId", lessonId);
    coder.encodeString("bookName", bookName);
    coder.encodeString("lessonName", lessonName);
}

void LessonInfo::decodeWithCoder(const fnd::KeyedUnarchiver& coder)
{
    bookId = coder.decodeInt("bookId");
    lessonId = coder.decodeInt("lessonId");
    bookName = coder.decodeString("bookName");
    lessonName = coder.decodeString("lessonName");
}
