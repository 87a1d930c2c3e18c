#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

class Book;

// The listening-material list of one extensive-listening book. Not built yet: the screen keeps its book,
// shows the book name as its title and goes back.
class ExamsViewController : public ui::ViewController {
public:
    explicit ExamsViewController(std::shared_ptr<Book> book);

    const std::shared_ptr<Book>& book() const { return book_; }

private:
    std::shared_ptr<Book> book_;
};
