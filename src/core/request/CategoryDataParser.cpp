/*
 * Wraps the sorted categories in a shared vector, sets it as the result and then finishes.
 */
#include "core/request/CategoryDataParser.h"
#include "core/BookCategory.h"

void CategoryDataParser::parse()
{
    std::optional<nlohmann::json> array = readShape(true, replyText());
    if (!array)
        return;
    setResultObject(std::make_shared<std::vector<std::shared_ptr<BookCategory>>>(BookCategory::sortedFromReply(*array)));
    parserFinish();
}
