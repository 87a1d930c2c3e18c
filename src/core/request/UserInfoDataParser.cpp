/*
 * Checks the login reply first, then queues one main-loop step that updates the record and
 * finishes.
 */
#include "core/request/UserInfoDataParser.h"

#include "core/Student.h"
#include "core/request/StudentReply.h"

void UserInfoDataParser::parse()
{
    std::optional<nlohmann::json> reply = readShape(false, replyText());
    if (!reply)
        return;
    if (!StudentReply::hasLoginResult(*reply)) {
        parserFailed();
        return;
    }
    // The captured pointer keeps the parser alive until the queued step has run.
    auto self = std::static_pointer_cast<UserInfoDataParser>(shared_from_this());
    std::shared_ptr<Student> student = userData.object<Student>();
    onMainLoop([self, student, reply = std::move(*reply)] {
        // Without a Student the request still finishes, with a null result.
        if (student)
            StudentReply::applyLogin(*student, reply);
        self->setResultObject(student);
        self->parserFinish();
    });
}
