#pragma once

#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/BookListCategoryParameter.h"

class Book;

// The books of one page of a category's book list, with the parameter the reply answers.
class BookListCategoryResponse {
public:
    std::vector<std::shared_ptr<Book>> bookList;
    std::shared_ptr<BookListCategoryParameter> requestParameter;

    static std::shared_ptr<BookListCategoryResponse> fromReply(const nlohmann::json& array,
                                                               std::shared_ptr<BookListCategoryParameter> parameter);
};
