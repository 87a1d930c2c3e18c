#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

class HomeworkInfo;
class OtherHomeworkInfo;
class Result;
class OtherHomeworkCells;
class ResultCell;
class WorkLessonCell;
class WorkRequireCell;
namespace ui {
class TableViewCell;
}

// The fill rules of the hub's rows: what each row shows of its record.
class HubRows {
public:
    // The server's score of a timed test from the score list of request 73: the first entry whose "scoreId"
    // reads as `ycscoreId`, rounded to the nearest whole number with halves to the even neighbour; "--" for a
    // negative score, an empty id or list, or no matching entry.
    static std::string serverScoreText(const std::string& ycscoreId, const nlohmann::json& scoreList);
    // "已上传", "声音上传失败" (the score arrived, the recordings did not) or "未上传".
    static std::string uploadState(const Result& result);
    static std::string scoreText(const Result& result, const nlohmann::json& scoreList);
    // The picture of the result's kind; empty for a kind without one.
    static std::string tagPicture(const Result& result);
    static std::string uploadText(const Result& result);
    static ui::Color scoreColor(const Result& result);
    // The caption of a website homework's kind; empty for a kind without one.
    static std::string worktypeTitle(const std::string& worktype);
    // The number picture of a phone homework's section (sections 0 to 4); empty from section 5 on.
    static std::string numberPicture(int section);
    // The size of a requirement text in the hub's bold font within the requirement width.
    static ui::Size requirementSize(const std::string& content);

    static void fillResult(ResultCell& cell, const Result& result, const nlohmann::json& scoreList);
    // `hasKeptCard`: a kept answer-card result names this homework.
    static void fillOtherHomework(OtherHomeworkCells& cell, const OtherHomeworkInfo& homework, int row, bool hasKeptCard);
    static void fillRequirement(WorkRequireCell& cell, const HomeworkInfo& homework, int section);
    // `lesson` is the lesson's index within its homework.
    static void fillLesson(WorkLessonCell& cell, const HomeworkInfo& homework, std::size_t lesson);
    // The placeholder rows of the three tabs.
    static std::shared_ptr<ui::TableViewCell> websitePlaceholder();
    static std::shared_ptr<ui::TableViewCell> phonePlaceholder(bool hasUserName);
    static std::shared_ptr<ui::TableViewCell> scoresPlaceholder();
};
