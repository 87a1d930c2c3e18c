#pragma once

#include <cstdint>

// A page of the books of one category. Copied by value.
class BookListCategoryParameter {
public:
    std::int64_t categoryID = 0;
    std::int64_t pageIndex = 1;
    std::int64_t pageLength = 0;
};
