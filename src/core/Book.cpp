/*
 * Builds books from server replies, finds their covers in the shared image cache and archives
 * them. Reply keys and archive keys differ ("intro" becomes content, stored as "content"), so the
 * two formats cannot be read by each other's method. hasLessonList runs through setting, adopting
 * and archiving, and separates a book whose lessons are unknown from one that has none.
 */
#include "core/Book.h"

#include "core/Lesson.h"
#include "core/ReplyValue.h"
#include "core/StorageLayout.h"
#include "core/transfer/EVImageCache.h"
#include "platform/foundation/KeyedArchive.h"

std::shared_ptr<Book> Book::fromDictionary(const nlohmann::json& object) {
    auto book = std::make_shared<Book>();
    book->bookID = ReplyValue::integer(object, "bookId");
    book->bookName = ReplyValue::text(object, "bookName");
    book->content = ReplyValue::text(object, "intro");
    book->imageSrc = ReplyValue::text(object, "img");
    book->bookIndexID = ReplyValue::integer(object, "bookIndexInSeries");
    book->countLesson = ReplyValue::integer(object, "countLesson");
    return book;
}

std::vector<std::shared_ptr<Book>> Book::booksFromReply(const nlohmann::json& array) {
    std::vector<std::shared_ptr<Book>> books;
    // A reply that is not an array, null included, counts as an empty list.
    if (!array.is_array()) return books;
    for (const nlohmann::json& element : array)
        if (element.is_object()) books.push_back(fromDictionary(element));
    return books;
}

std::string Book::imageCacheKey() const {
    // Derived from the picture's file name alone, so books with the same imageSrc share one cached
    // cover.
    return StorageLayout::bookImage(imageSrc);
}

std::optional<ui::Image> Book::cachedImage() const {
    const ImagePtr cover = EVImageCache::sharedImageCache()->imageWithKey(imageCacheKey());
    if (!cover) return std::nullopt;
    return ui::Image::fromBytes(cover->bytes());
}

// Sets list and flag together; assigning lessons directly would leave the flag false, and the list
// would then not be archived.
void Book::setLessons(std::vector<std::shared_ptr<Lesson>> list) {
    lessons = std::move(list);
    hasLessonList = true;
}

bool Book::adoptLessonList(const std::vector<std::shared_ptr<Lesson>>& list) {
    // An empty list that was already set also blocks adoption: after setLessons({}) this returns
    // false and the book stays without lessons.
    if (hasLessonList) return false;
    setLessons(list);
    return true;
}

void Book::encodeWithCoder(fnd::KeyedArchiver& coder) const {
    coder.encodeInt("bookID", bookID);
    coder.encodeString("bookName", bookName);
    coder.encodeString("content", content);
    coder.encodeString("imageSrc", imageSrc);
    coder.encodeInt("bookIndexID", bookIndexID);
    coder.encodeInt("countLesson", countLesson);
    // An unknown list writes no key, while a known empty one does, and decoding relies on that
    // difference.
    if (hasLessonList) coder.encodeObjects("lessons", lessons);
}

void Book::decodeWithCoder(const fnd::KeyedUnarchiver& coder) {
    bookID = coder.decodeInt("bookID");
    bookName = coder.decodeString("bookName");
    content = coder.decodeString("content");
    imageSrc = coder.decodeString("imageSrc");
    bookIndexID = coder.decodeInt("bookIndexID");
    countLesson = coder.decodeInt("countLesson");
    hasLessonList = coder.containsKey("lessons") && coder.decodeValue("lessons").isArray(); // written when known
    // Without a stored list the old lessons are cleared, so a reused book does not keep those it
    // held before.
    lessons = hasLessonList ? coder.decodeObjects<Lesson>("lessons") : decltype(lessons)();
}
