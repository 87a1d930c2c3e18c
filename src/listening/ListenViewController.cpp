#include "listening/ListenViewController.h"

#include "core/Lesson.h"
#include "core/PlainScreen.h"

ListenViewController::ListenViewController(std::shared_ptr<Book> book, std::shared_ptr<Lesson> lesson)
    : book_(std::move(book)), lesson_(std::move(lesson))
{
    PlainScreen::setUp(*this, lesson_ ? lesson_->lessonName : std::string());
}
