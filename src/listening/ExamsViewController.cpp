#include "listening/ExamsViewController.h"

#include "core/Book.h"
#include "core/PlainScreen.h"

ExamsViewController::ExamsViewController(std::shared_ptr<Book> book) : book_(std::move(book))
{
    PlainScreen::setUp(*this, book_ ? book_->bookName : std::string());
}
