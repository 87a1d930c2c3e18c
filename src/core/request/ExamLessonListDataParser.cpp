/*
 * Builds Lesson records from an exam reply and marks which of them have their MP3 file in the
 * folder stored by the constructor. A reply with another status fails without an error object,
 * while a missing or non-array "examList" finishes with an empty list.
 */
#include "core/request/ExamLessonListDataParser.h"

#include "core/Lesson.h"
#include "core/ReplyValue.h"
#include "core/StoragePaths.h"
#include <filesystem>

// Without a folder path mp3Folder_ is empty, and parse() then marks the lessons as missing.
ExamLessonListDataParser::ExamLessonListDataParser(std::string data, int requestType,
                                                   std::weak_ptr<DataParserDelegate> delegate)
    : DataParser(std::move(data), requestType, std::move(delegate)),
      mp3Folder_(EVGetPathWithType(EVPathTypeExamMP3Dir).value_or(std::string()))
{
}

void ExamLessonListDataParser::parse()
{
    // Single quotes are left alone and "@" becomes an apostrophe, so "Tom@s" reads as "Tom's";
    // swapping quotes afterwards would cut that string short.
    std::optional<nlohmann::json> reply = readShape(false, withApostrophes(replyText(false)));
    if (!reply)
        return;
    if (ReplyValue::integer(*reply, "status") != 0) {
        parserFailed();
        return;
    }
    const std::int64_t bookId = ReplyValue::integer(*reply, "bookId");
    auto lessons = std::make_shared<std::vector<std::shared_ptr<Lesson>>>();
    const nlohmann::json list = reply->value("examList", nlohmann::json::array());
    for (const nlohmann::json& item : list.is_array() ? list : nlohmann::json::array()) {
        if (!item.is_object())
            continue;
        auto lesson = std::make_shared<Lesson>();
        lesson->bookIndexID = bookId;
        lesson->lessonId = ReplyValue::integer(item, "examId");
        // The index counts the records kept so far, so a skipped item leaves no gap.
        lesson->lessonIndexID = static_cast<std::int64_t>(lessons->size());
        lesson->lessonName = ReplyValue::text(item, "examName");
        lesson->mp3Url = ReplyValue::text(item, "mp3Url");
        lesson->homeworkId = ReplyValue::integer(item, "homeworkId");
        lesson->title = ReplyValue::text(item, "title");
        if (lesson->title == "&nbsp;")
            lesson->title = " ";
        // Book 12 with exam 34 looks for "12_34.mp3".
        const auto file = std::filesystem::path(mp3Folder_) /
                          (std::to_string(bookId) + "_" + std::to_string(lesson->lessonId) + ".mp3");
        // The empty check comes first because an empty folder would make the path relative to the
        // working directory.
        lesson->status = !mp3Folder_.empty() && std::filesystem::exists(file) ? Lesson::kStatusReady : Lesson::kStatusMissing;
        lessons->push_back(lesson);
    }
    setResultObject(lessons);
    parserFinish();
}
