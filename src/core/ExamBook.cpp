/*
 * Fills an ExamBook from a reply object or an archive and writes it to one. The archive uses the
 * reply's key names "bookId", "bookName" and "bookIndex", not the field names, and both coder
 * methods must agree on them. A book made from a reply keeps a lesson count of 0 and no lessons.
 */
#include "core/ExamBook.h"

#include "core/Lesson.h"
#include "core/ReplyValue.h"
#include "platform/foundation/KeyedArchive.h"

std::shared_ptr<ExamBook> ExamBook::fromDictionary(const nlohmann::json& object)
{
    auto book = std::make_shared<ExamBook>();
    book->examBookID = ReplyValue::integer(object, "bookId");
    book->examBookName = ReplyValue::text(object, "bookName");
    book->examBookIndex = ReplyValue::integer(object, "bookIndex");
    return book;
}

void ExamBook::encodeWithCoder(fnd::KeyedArchiver& coder) const
{
    coder.encodeInt("bookId", examBookID);
    coder.encodeString("bookName", examBookName);
    coder.encodeInt("bookIndex", examBookIndex);
    coder.encodeInt("examLessonCount", examLessonCount);
    if (!examLessons.empty()) coder.encodeObjects("examLessons", examLessons);
}

void ExamBook::decodeWithCoder(const fnd::KeyedUnarchiver& coder)
{
    examBookID = coder.decodeInt("bookId");
    examBookName = coder.decodeString("bookName");
    examBookIndex = coder.decodeInt("bookIndex");
    examLessonCount = coder.decodeInt("examLessonCount");
    // The key is absent when the list was empty on writing; in that case, or when the value is no
    // array, examLessons stays as it was.
    if (coder.containsKey("examLessons") && coder.decodeValue("examLessons").isArray())
        examLessons = coder.decodeObjects<Lesson>("examLessons");
}
