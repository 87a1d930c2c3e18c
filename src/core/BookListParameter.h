#pragma once

#include <cstdint>
#include <string>

// A page of the school's book list: the kind of list, the page (from 1) and
// the books per page. Copied by value; a copy with another pageIndex asks
// for the next page.
class BookListParameter {
public:
    std::int32_t type = 0;
    std::int64_t pageIndex = 1;
    std::int64_t pageLength = 0;

    // "NEWS" for types 1 and 2, "FAVORITE" for type 3, otherwise empty.
    std::string typeString() const;
};
