#pragma once

#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/BookListParameter.h"

class Book;

// The books of one page of the book list, with the parameter the reply answers.
class BookListResponse {
public:
    std::vector<std::shared_ptr<Book>> bookList;
    std::shared_ptr<BookListParameter> requestParameter;

    static std::shared_ptr<BookListResponse> fromReply(const nlohmann::json& array,
                                                       std::shared_ptr<BookListParameter> parameter);
};
