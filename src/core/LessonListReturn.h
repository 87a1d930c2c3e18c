#pragma once

#include <functional>
#include <memory>

class Book;
namespace ui {
class NavigationController;
class ViewController;
} // namespace ui

// "更多" after a finished lesson (follow-reading or dictation): the finished screen, with anything above it,
// makes way for the book's lesson list, so that back never leads into a lesson already done. The list right
// below it is kept when it is the book's; otherwise a new one takes the finished screen's place. A finished
// screen that was presented over `container` is not on its stack: the top of the stack is then the screen below.
class LessonListReturn {
public:
    using IsTheList = std::function<bool(const ui::ViewController&)>;
    using MakeList = std::function<std::shared_ptr<ui::ViewController>()>;

    static void replace(ui::NavigationController& container, const ui::ViewController& finished,
                        const IsTheList& isTheList, const MakeList& makeList, bool animated);
    // The same with the application's lesson list of `book` (ScreenMakers::isLessonsOf and ::lessons).
    static void replace(ui::NavigationController& container, const ui::ViewController& finished,
                        const std::shared_ptr<Book>& book, bool animated);
};
