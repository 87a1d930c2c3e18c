/*
 * Reads the reply to a bind request and, on the main loop, turns it into the parser's result. An
 * unreadable reply ends the parse early.
 */
#include "core/request/ReBindDataParser.h"

#include "core/Student.h"
#include "core/request/StudentReply.h"

void ReBindDataParser::parse()
{
    std::optional<nlohmann::json> reply = readShape(false, replyText());
    if (!reply)
        return;
    // The captured shared_ptr keeps this parser alive until the main loop runs the step. The
    // result is set before `parserFinish`, which reports it.
    auto self = std::static_pointer_cast<ReBindDataParser>(shared_from_this());
    onMainLoop([self, reply = std::move(*reply)] {
        self->setResultObject(StudentReply::bindRecord(reply, true));
        self->parserFinish();
    });
}
