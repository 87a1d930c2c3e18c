#pragma once

#include <functional>
#include <memory>

class Book;
class Lesson;
namespace ui {
class ViewController;
}

// Makes the follow-read screen of a ready lesson. The practice library, which builds that screen and itself
// opens shell screens, registers the maker at start-up; the shell asks here and so never links the practice
// library. Without a maker nothing is made.
class ExerciseScreenFactory {
public:
    using Maker = std::function<std::shared_ptr<ui::ViewController>(std::shared_ptr<Book>, std::shared_ptr<Lesson>)>;

    static void setMaker(Maker maker);
    // The follow-read screen for the lesson, or null when no maker is registered.
    static std::shared_ptr<ui::ViewController> make(std::shared_ptr<Book> book, std::shared_ptr<Lesson> lesson);
};
