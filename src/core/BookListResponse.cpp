/*
 * Builds the response for one page of the book list: Book turns the array into books, and the
 * request's parameter is moved in beside them.
 */
#include "core/BookListResponse.h"

#include "core/Book.h"

#include <nlohmann/json.hpp>

std::shared_ptr<BookListResponse> BookListResponse::fromReply(const nlohmann::json& array,
                                                              std::shared_ptr<BookListParameter> parameter) {
    auto response = std::make_shared<BookListResponse>();
    response->bookList = Book::booksFromReply(array);
    response->requestParameter = std::move(parameter);
    return response;
}
