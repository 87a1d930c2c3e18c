/*
 * Accepts a feedback reply by its "result" number: 1 finishes, while 0, "1" and true fail.
 */
#include "core/request/FeedbackDataParser.h"

void FeedbackDataParser::parse()
{
    const std::string text = replyText();
    // With exceptions off, unreadable text gives a discarded value instead of throwing.
    nlohmann::json reply = nlohmann::json::parse(text, nullptr, false);
    const bool accepted = !reply.is_discarded() && reply.is_object() && reply.contains("result") &&
                          reply["result"].is_number() && reply["result"].get<double>() != 0;
    if (!accepted) {
        parserFailed();
        return;
    }
    setResultObject(std::move(reply));
    parserFinish();
}
