/*
 * Builds the response for one category page: Book turns the array into books, and the moved-in
 * parameter stays attached to identify the page.
 */
#include "core/BookListCategoryResponse.h"

#include "core/Book.h"

#include <nlohmann/json.hpp>

std::shared_ptr<BookListCategoryResponse> BookListCategoryResponse::fromReply(
    const nlohmann::json& array, std::shared_ptr<BookListCategoryParameter> parameter) {
    auto response = std::make_shared<BookListCategoryResponse>();
    response->bookList = Book::booksFromReply(array);
    response->requestParameter = std::move(parameter);
    return response;
}
