// The stored exam-book record: archives that hold one stay readable, its materials only when it had some.
#include "core/CoreArchiveClasses.h"
#include "core/ExamBook.h"
#include "core/Lesson.h"
#include "core/support/AppEnvironment.h"
#include "platform/foundation/KeyedArchive.h"

#include <gtest/gtest.h>

namespace exam_book_test {

// Registers the archive classes before each test, because unarchiving has to rebuild an ExamBook
// and the Lesson inside it.
class ExamBookTest : public ::testing::Test {
protected:
    void SetUp() override { CoreArchiveClasses::registerAll(); }
    AppEnvironment env;
};

TEST_F(ExamBookTest, ArchivedBooksComeBackWithOrWithoutTheirMaterials)
{
    // The id arrives as text and the index as a number; "62" has to be read as 62.
    auto book = ExamBook::fromDictionary({{"bookId", "62"}, {"bookName", "三年级泛听"}, {"bookIndex", 4}});
    EXPECT_EQ(book->examBookID, 62);
    // The count is a field of its own: it stays 1 in the pass whose lesson list is empty.
    book->examLessonCount = 1;
    // The pass without materials has to come first, since the second one adds the lesson to the
    // same book.
    for (const bool withMaterials : {false, true}) {
        SCOPED_TRACE(withMaterials);
        if (withMaterials) {
            auto lesson = std::make_shared<Lesson>();
            lesson->lessonId = 3201;
            book->examLessons = {lesson};
        }
        const auto data = fnd::KeyedArchive::archivedData(fnd::ArchiveValue(book));
        // Searches the raw archive for the key, so an empty list must leave no trace.
        EXPECT_EQ(data.find("examLessons") != std::string::npos, withMaterials);
        auto back = fnd::KeyedArchive::unarchiveObject<ExamBook>(data);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->examBookName, "三年级泛听");
        EXPECT_EQ(back->examBookIndex, 4);
        EXPECT_EQ(back->examLessonCount, 1);
        ASSERT_EQ(back->examLessons.size(), withMaterials ? 1u : 0u);
        if (withMaterials) { EXPECT_EQ(back->examLessons[0]->lessonId, 3201); }
    }
}

}  // namespace exam_book_test
