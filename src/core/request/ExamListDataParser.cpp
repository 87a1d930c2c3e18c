/*
 * Builds Book records from an exam reply whose status is 0; another status fails without an error
 * object. Items that are not objects are skipped, and a missing or non-array "examBookList"
 * finishes with an empty list.
 */
#include "core/request/ExamListDataParser.h"

#include "core/Book.h"
#include "core/ReplyValue.h"

void ExamListDataParser::parse()
{
    std::optional<nlohmann::json> reply = readShape(false, withApostrophes(replyText(false)));
    if (!reply)
        return;
    if (ReplyValue::integer(*reply, "status") != 0) {
        parserFailed();
        return;
    }
    auto books = std::make_shared<std::vector<std::shared_ptr<Book>>>();
    const nlohmann::json list = reply->value("examBookList", nlohmann::json::array());
    for (const nlohmann::json& item : list.is_array() ? list : nlohmann::json::array()) {
        if (!item.is_object())
            continue;
        auto book = std::make_shared<Book>();
        book->bookID = ReplyValue::integer(item, "bookId");
        book->bookName = ReplyValue::text(item, "bookName");
        // The index is the server's own number, not the position in the list.
        book->bookIndexID = ReplyValue::integer(item, "indexId");
        books->push_back(book);
    }
    setResultObject(books);
    parserFinish();
}
