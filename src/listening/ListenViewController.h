#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

class Book;
class Lesson;

// The sentence dictation of a ready lesson. Not built yet: the screen keeps its book and lesson, shows the
// lesson name as its title and goes back.
class ListenViewController : public ui::ViewController {
public:
    ListenViewController(std::shared_ptr<Book> book, std::shared_ptr<Lesson> lesson);

    const std::shared_ptr<Book>& book() const { return book_; }
    const std::shared_ptr<Lesson>& lesson() const { return lesson_; }

private:
    std::shared_ptr<Book> book_;
    std::shared_ptr<Lesson> lesson_;
};
