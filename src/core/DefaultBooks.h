#pragma once

#include <filesystem>
#include <memory>
#include <vector>

class Book;
class Lesson;

// The books that come with the application: the resource "yuzhuang.txt" (a JSON array of book
// objects) with cover pictures under "BookImage/" and optional lesson packages.
class DefaultBooks {
public:
    static constexpr const char* kResourceName = "yuzhuang.txt";

    // The books in the resource's order and the first ready lesson among them (none when no lesson is ready).
    struct Shelf {
        std::vector<std::shared_ptr<Book>> books;
        std::shared_ptr<Lesson> firstReadyLesson;
    };

    // Reads the default books, copies their covers (and packaged lessons) into the caches folder and
    // marks the lessons whose package is in place ready. A missing or unparsable resource reads no book.
    static Shelf read(const std::filesystem::path& resourceRoot);
};
