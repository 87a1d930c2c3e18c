/*
 * Turns category replies into a list ordered by id and archives single categories. The reply's
 * "typeId" and "typeName" become "categoryID" and "categoryName" in the archive, so each format
 * needs its own reader.
 */
#include "core/BookCategory.h"

#include <algorithm>

#include "core/ReplyValue.h"
#include "platform/foundation/KeyedArchive.h"

std::shared_ptr<BookCategory> BookCategory::fromDictionary(const nlohmann::json& object) {
    auto category = std::make_shared<BookCategory>();
    category->categoryID = ReplyValue::integer(object, "typeId");
    category->categoryName = ReplyValue::text(object, "typeName");
    return category;
}

std::vector<std::shared_ptr<BookCategory>> BookCategory::sortedFromReply(const nlohmann::json& array) {
    std::vector<std::shared_ptr<BookCategory>> categories;
    if (!array.is_array()) return categories;
    for (const nlohmann::json& element : array)
        if (element.is_object()) categories.push_back(fromDictionary(element));
    // Being stable, the sort leaves categories with equal ids in reply order; duplicates are kept.
    // The "< 0" test gives the strict ordering the algorithm requires.
    std::stable_sort(categories.begin(), categories.end(),
                     [](const auto& a, const auto& b) { return categorySort(*a, *b) < 0; });
    return categories;
}

// Compares instead of subtracting, since a 64-bit difference could overflow or lose its sign as an
// int. Ids 3 and 7 give -1.
int BookCategory::categorySort(const BookCategory& first, const BookCategory& second) {
    if (first.categoryID < second.categoryID) return -1;
    return first.categoryID > second.categoryID ? 1 : 0;
}

void BookCategory::encodeWithCoder(fnd::KeyedArchiver& coder) const {
    coder.encodeInt("categoryID", categoryID);
    coder.encodeString("categoryName", categoryName);
}

void BookCategory::decodeWithCoder(const fnd::KeyedUnarchiver& coder) {
    categoryID = coder.decodeInt("categoryID");
    categoryName = coder.decodeString("categoryName");
}
