#include "core/request/OtherHomeworkInfo.h"

#include "core/ReplyValue.h"

OtherHomeworkInfo OtherHomeworkInfo::fromDictionary(const nlohmann::json& item)
{
    OtherHomeworkInfo info;
    auto text = [&](const char* key) { return ReplyValue::text(item, key); };
    info.otherId = text("id");
    info.title = text("title");
    info.orgId = text("orgId");
    info.orgType = text("orgType");
    info.teacher = text("teacher");
    info.createtime = text("createtime");
    info.endtime = text("endtime");
    info.content = text("content");
    info.worktype = text("worktype");
    info.examId = text("examId");
    info.bookId = text("bookId");
    info.bookname = text("bookname");
    info.scoreId = text("scoreId");
    return info;
}
