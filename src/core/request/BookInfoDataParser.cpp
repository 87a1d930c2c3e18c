/*
 * Builds the lessons from the reply first, then hands them to the book and finishes in a single
 * main-loop task.
 */
#include "core/request/BookInfoDataParser.h"
#include "core/Book.h"
#include "core/Lesson.h"

void BookInfoDataParser::parse()
{
    std::optional<nlohmann::json> array = readShape(true, Lesson::lessonListReplyText(replyText(false)));
    if (!array)
        return;
    std::shared_ptr<Book> book = userData.object<Book>();
    auto lessons = Lesson::lessonsFromReply(*array, book ? book->bookIndexID : 0);
    auto self = std::static_pointer_cast<BookInfoDataParser>(shared_from_this());
    // Capturing self keeps the parser alive until the task runs; without a book the result is
    // null.
    onMainLoop([self, book, lessons] {
        if (book)
            book->adoptLessonList(lessons);
        self->setResultObject(book);
        self->parserFinish();
    });
}
