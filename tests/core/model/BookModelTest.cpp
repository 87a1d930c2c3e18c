/*
 * Follows books, lessons and categories from server replies into model objects and through the
 * keyed archive and back. Replies are read leniently: numbers may come as text, keys may be
 * absent, and entries that are not objects are left out. Responses also hold on to the request
 * parameter they answer.
 */
#include "core/Book.h"
#include "core/BookCategory.h"
#include "core/BookListCategoryResponse.h"
#include "core/BookListResponse.h"
#include "core/Lesson.h"
#include "platform/foundation/KeyedArchive.h"

#include <gtest/gtest.h>

namespace book_model_test {

// Archives an object and reads it back as a new one. The classes are registered on every call, so
// a test needs no fixture and may call this more than once.
template <class T>
std::shared_ptr<T> roundTrip(const std::shared_ptr<T>& object) {
    fnd::KeyedArchive::registerClass<Book>();
    fnd::KeyedArchive::registerClass<Lesson>();
    fnd::KeyedArchive::registerClass<BookCategory>();
    return fnd::KeyedArchive::unarchiveObject<T>(fnd::KeyedArchive::archivedData(fnd::ArchiveValue(object)));
}

// The index is the id less 10, so lesson 11 has index 1 and the two stay distinct. The name mixes
// in Chinese text to take UTF-8 through the archive.
std::shared_ptr<Lesson> lesson(std::int64_t lessonId, std::int32_t status) {
    auto l = std::make_shared<Lesson>();
    l->bookIndexID = 4;
    l->lessonIndexID = lessonId - 10;
    l->lessonId = lessonId;
    l->lessonName = "Unit " + std::to_string(lessonId) + " 你好";
    l->status = status;
    return l;
}

TEST(BookModel, ArchivesAndRestoresEveryFieldWithItsLessons) {
    auto book = std::make_shared<Book>();
    // Larger than 32 bits can hold, so a narrowed id would come back changed.
    book->bookID = 9000000001;
    book->bookName = "英语 七年级";
    book->content = "intro";
    book->imageSrc = "cover7.png";
    book->bookIndexID = 4;
    book->countLesson = 2;
    // Goes through setLessons rather than the member, because hasLessonList has to be set along
    // with the list.
    book->setLessons({lesson(11, 3), lesson(12, 1)});

    auto restored = roundTrip(book);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->bookID, book->bookID);
    EXPECT_EQ(restored->bookName, book->bookName);
    EXPECT_EQ(restored->content, "intro");
    EXPECT_EQ(restored->imageSrc, "cover7.png");
    EXPECT_EQ(restored->bookIndexID, 4);
    EXPECT_EQ(restored->countLesson, 2);
    EXPECT_TRUE(restored->hasLessonList);
    ASSERT_EQ(restored->lessons.size(), 2u);
    EXPECT_EQ(restored->lessons[0]->lessonName, "Unit 11 你好");
    EXPECT_EQ(restored->lessons[1]->lessonId, 12);
    // Lesson 11 was made with status 3, which has to come back as the ready status.
    EXPECT_EQ(restored->lessons[0]->status, Lesson::kStatusReady);
}

TEST(BookModel, KeepsTheDifferenceBetweenNoLessonListAndAnEmptyOne) {
    auto without = std::make_shared<Book>();
    // The lessons vector is empty in both cases, so the flag is what tells "no list" from "an
    // empty list", and it has to survive the archive.
    EXPECT_FALSE(roundTrip(without)->hasLessonList);
    auto empty = std::make_shared<Book>();
    empty->setLessons({});
    auto restored = roundTrip(empty);
    EXPECT_TRUE(restored->hasLessonList);
    EXPECT_TRUE(restored->lessons.empty());
}

TEST(BookModel, ReadsReplyObjectsWithNumbersAsTextAndMissingKeys) {
    const auto reply = nlohmann::json::parse(R"([
        {"bookId": 17, "bookName": "Book A", "intro": "about", "img": "a.png", "bookIndexInSeries": "3", "countLesson": 12},
        "not an object",
        {"bookId": "18x", "bookName": null, "bookIndexInSeries": 5.0},
        {}
    ])");
    const auto books = Book::booksFromReply(reply);
    // Of the four entries only the text is skipped. The empty object still makes a book, with id 0
    // and an empty name.
    ASSERT_EQ(books.size(), 3u);
    EXPECT_EQ(books[0]->bookID, 17);
    EXPECT_EQ(books[0]->bookIndexID, 3);
    EXPECT_EQ(books[0]->content, "about");
    EXPECT_EQ(books[0]->imageSrc, "a.png");
    EXPECT_EQ(books[0]->countLesson, 12);
    EXPECT_FALSE(books[0]->hasLessonList);
    // Reading a number from text stops at the first non-digit, so "18x" gives 18.
    EXPECT_EQ(books[1]->bookID, 18);
    EXPECT_EQ(books[1]->bookName, "");
    // The reply held 5.0; a fraction-style number is accepted as the integer.
    EXPECT_EQ(books[1]->bookIndexID, 5);
    EXPECT_EQ(books[2]->bookID, 0);
    EXPECT_EQ(books[2]->bookName, "");
}

TEST(BookModel, ResponsesCarryTheVeryParameterTheyAnswer) {
    auto parameter = std::make_shared<BookListParameter>();
    parameter->type = 1;
    parameter->pageIndex = 2;
    parameter->pageLength = 10;
    const auto reply = nlohmann::json::parse(R"([{"bookId": 1}, 7, {"bookId": 2}])");
    auto response = BookListResponse::fromReply(reply, parameter);
    // Compares the pointers, so an equal copy would not do.
    EXPECT_EQ(response->requestParameter, parameter);
    // The bare 7 is left out, which moves book 2 up to position 1.
    ASSERT_EQ(response->bookList.size(), 2u);
    EXPECT_EQ(response->bookList[1]->bookID, 2);

    auto categoryParameter = std::make_shared<BookListCategoryParameter>();
    auto categoryResponse = BookListCategoryResponse::fromReply(nlohmann::json::array(), categoryParameter);
    EXPECT_EQ(categoryResponse->requestParameter, categoryParameter);
    EXPECT_TRUE(categoryResponse->bookList.empty());

    // This copies the parameter itself, not the pointer, so asking for page 3 leaves the answered
    // request at page 2.
    BookListParameter next = *parameter;
    next.pageIndex = 3;
    EXPECT_EQ(parameter->pageIndex, 2);
    EXPECT_EQ(next.type, 1);
    EXPECT_EQ(next.pageLength, 10);
}

TEST(BookModel, TypeStringNamesTheListKinds) {
    // Types 1 and 2 share one name, and numbers outside 1 to 3 give empty text.
    const std::pair<int, const char*> cases[] = {{0, ""}, {1, "NEWS"}, {2, "NEWS"}, {3, "FAVORITE"}, {4, ""}, {-1, ""}};
    for (const auto& [type, expected] : cases) {
        BookListParameter parameter;
        parameter.type = type;
        EXPECT_EQ(parameter.typeString(), expected) << type;
    }
}

TEST(BookCategoryModel, SortsByIdAndComparesByIdOnly) {
    const auto reply = nlohmann::json::parse(
        R"([{"typeId": 7, "typeName": "seven"}, {"typeId": "2", "typeName": "two"}, null, {"typeId": 5, "typeName": "five"}])");
    const auto categories = BookCategory::sortedFromReply(reply);
    // The null is dropped, and the text "2" is ordered as a number, so 7, 2, 5 becomes 2, 5, 7.
    ASSERT_EQ(categories.size(), 3u);
    EXPECT_EQ(categories[0]->categoryName, "two");
    EXPECT_EQ(categories[1]->categoryID, 5);
    EXPECT_EQ(categories[2]->categoryID, 7);

    BookCategory a, b;
    a.categoryID = b.categoryID = 5;
    a.categoryName = "x";
    b.categoryName = "y";
    EXPECT_TRUE(a.isEqual(b));
    // The names differ but the ids match, so the order is a tie; with ids 5 and 6 it is -1 one way
    // and 1 the other.
    EXPECT_EQ(BookCategory::categorySort(a, b), 0);
    b.categoryID = 6;
    EXPECT_FALSE(a.isEqual(b));
    EXPECT_EQ(BookCategory::categorySort(a, b), -1);
    EXPECT_EQ(BookCategory::categorySort(b, a), 1);
    // A reply that is an object instead of an array gives an empty list rather than a failure.
    EXPECT_TRUE(BookCategory::sortedFromReply(nlohmann::json::object()).empty());
}

TEST(BookCategoryModel, ArchivesAndRestores) {
    auto category = std::make_shared<BookCategory>();
    category->categoryID = 42;
    category->categoryName = "小学";
    auto restored = roundTrip(category);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->categoryID, 42);
    EXPECT_EQ(restored->categoryName, "小学");
}

}  // namespace book_model_test
