/*
 * Lets the type of the user data choose the response: a BookListParameter gives a
 * BookListResponse, anything else takes the category path.
 */
#include "core/request/BookListDataParser.h"
#include "core/BookListCategoryResponse.h"
#include "core/BookListResponse.h"

void BookListDataParser::parse()
{
    std::optional<nlohmann::json> array = readShape(true, replyText());
    if (!array)
        return;
    if (auto parameter = userData.object<BookListParameter>())
        setResultObject(BookListResponse::fromReply(*array, parameter));
    else
        setResultObject(BookListCategoryResponse::fromReply(*array, userData.object<BookListCategoryParameter>()));
    parserFinish();
}
