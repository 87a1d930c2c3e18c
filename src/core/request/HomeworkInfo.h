#pragma once

#include "core/request/LessonInfo.h"
#include "platform/foundation/Archivable.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One phone homework: the requirement, the teacher, two dates and the lessons to follow-read. Archived
// under the field names ("isShowMore" a boolean, "lessonInfo" the list of LessonInfo records).
class HomeworkInfo : public fnd::Archivable {
public:
    using List = std::vector<std::shared_ptr<HomeworkInfo>>;

    std::string content;  // always holds "作业要求"
    std::string teacherName;
    std::string time;
    std::string endDate;  // the date part only
    bool isShowMore = false;
    // The lessons in the server's order; nullopt when the reply gave no lesson array.
    std::optional<std::vector<std::shared_ptr<LessonInfo>>> lessonInfo;

    static std::shared_ptr<HomeworkInfo> fromDictionary(const nlohmann::json& item);
    std::size_t lessonCount() const { return lessonInfo ? lessonInfo->size() : 0; }

    std::string archiveClassName() const override { return "HomeworkInfo"; }
    void encodeWithCoder(fnd::KeyedArchiver& coder) const override;
    void decodeWithCoder(const fnd::KeyedUnarchiver& coder) override;
};
