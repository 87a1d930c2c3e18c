#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/Archivable.h"
#include "platform/ui/Image.h"

class Lesson;

// A textbook (or listening-material book) as the server lists it, with its
// lessons once they were asked for. Archived by field name; bookIndexID is
// the key of the book on the shelf and of its package folder.
class Book : public fnd::Archivable, public std::enable_shared_from_this<Book> {
public:
    std::int64_t bookID = 0;
    std::string bookName;
    std::string content;   // introduction
    std::string imageSrc;  // file name of the cover picture on the picture host
    std::int64_t bookIndexID = 0;
    std::int64_t countLesson = 0;
    std::vector<std::shared_ptr<Lesson>> lessons;
    // Whether the book holds a lesson list at all (an empty list counts).
    bool hasLessonList = false;

    // One object of a book-list reply; the book has no lesson list.
    static std::shared_ptr<Book> fromDictionary(const nlohmann::json& object);
    // The books of a reply array in reply order; elements that are no objects are skipped.
    static std::vector<std::shared_ptr<Book>> booksFromReply(const nlohmann::json& array);

    // The cover's file (path kind EVPathTypeBookImage), also its key in the image cache.
    std::string imageCacheKey() const;
    // The cover the shared image cache holds under imageCacheKey(), as a picture from bytes; nothing
    // while the cover was not fetched (or does not decode).
    std::optional<ui::Image> cachedImage() const;

    void setLessons(std::vector<std::shared_ptr<Lesson>> list);
    // Takes the list only when the book has no lesson list yet; true when taken.
    bool adoptLessonList(const std::vector<std::shared_ptr<Lesson>>& list);

    std::string archiveClassName() const override { return "Book"; }
    void encodeWithCoder(fnd::KeyedArchiver& coder) const override;
    void decodeWithCoder(const fnd::KeyedUnarchiver& coder) override;
};
