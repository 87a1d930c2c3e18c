#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/Archivable.h"

// One category of books, as the school lists it. Archived by field name.
class BookCategory : public fnd::Archivable {
public:
    std::int64_t categoryID = 0;
    std::string categoryName;

    // One object of a category reply ("typeId", "typeName").
    static std::shared_ptr<BookCategory> fromDictionary(const nlohmann::json& object);
    // The categories of a reply array (elements that are no objects are
    // skipped), sorted by categoryID, smallest first.
    static std::vector<std::shared_ptr<BookCategory>> sortedFromReply(const nlohmann::json& array);
    // -1, 0 or 1 as the first categoryID is smaller than, equal to or larger than the second.
    static int categorySort(const BookCategory& first, const BookCategory& second);

    // Categories are the same when their ids are; the name is not compared.
    bool isEqual(const BookCategory& other) const { return categoryID == other.categoryID; }

    std::string archiveClassName() const override { return "BookCategory"; }
    void encodeWithCoder(fnd::KeyedArchiver& coder) const override;
    void decodeWithCoder(const fnd::KeyedUnarchiver& coder) override;
};
