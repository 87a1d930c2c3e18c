#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class Book;

// The listening-material list of one extensive-listening book. Not built yet: the screen keeps its book and
// the material it was asked to open, shows the book name as its title and goes back.
class ExamsViewController : public ui::ViewController {
public:
    explicit ExamsViewController(std::shared_ptr<Book> book);

    const std::shared_ptr<Book>& book() const { return book_; }
    // The material (its lessonId in decimal) to scroll to and download when the list comes into view.
    void setLessonId(std::string lessonId) { lessonId_ = std::move(lessonId); }
    const std::string& lessonId() const { return lessonId_; }

private:
    std::shared_ptr<Book> book_;
    std::string lessonId_;
};
