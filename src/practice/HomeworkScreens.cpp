/*
 * Turns a homework or lesson record into the screen that handles it and pushes that screen. The
 * website paths work from the homework's text ids, either passing them on as parameters or
 * matching them against the shared data source and the files on the device. For a phone homework,
 * shelfLesson finds the book and lesson that openLesson takes. The shared state, such as the paper
 * context, the audio player and the order of the shelf, is set before the push.
 */
#include "practice/HomeworkScreens.h"

#include "core/Book.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/ReplyValue.h"
#include "core/StoragePaths.h"
#include "core/request/LessonInfo.h"
#include "core/request/OtherHomeworkInfo.h"
#include "exams/YCDataInfo.h"
#include "exams/YCPaperListViewController.h"
#include "listening/AVAudioTool.h"
#include "listening/ExamsViewController.h"
#include "listening/ListenExerciseController.h"
#include "listening/ListenViewController.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/ui/NavigationController.h"
#include "practice/ExerciseViewController.h"

#include <filesystem>

namespace practice {

namespace {

bool fileExists(const std::filesystem::path& path)
{
    std::error_code error;
    // The error_code overload makes a failed lookup, such as an unreadable folder, count as "not
    // there" instead of throwing. A directory of that name gives false too.
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

bool HomeworkScreens::paperDownloaded(const OtherHomeworkInfo& homework)
{
    return fileExists(fnd::StorageFolders::documents() / (EVSafeFileName(homework.examId) + ".zip"));
}

void HomeworkScreens::openPaperList(ui::NavigationController* navigation, const OtherHomeworkInfo& homework,
                                    const std::string& fromPage)
{
    // The context is shared by the whole program, so each call replaces the book and paper names
    // of the one before. They are set before the list controller is created.
    YCDataInfo& context = YCDataInfo::sharedDataInfo();
    context.currentBookName = homework.bookname;
    context.currentPaperName = homework.title;
    auto papers = std::make_shared<YCPaperListViewController>();
    // The homework's worktype goes in twice, as the exam type and as the homework type.
    papers->setParameter({{"examType", homework.worktype},
                          {"bookId", homework.bookId},
                          {"fromPage", fromPage},
                          {"homeworkType", homework.worktype},
                          {"otherHomeworkId", homework.otherId}});
    if (navigation) navigation->pushViewController(papers, true);
}

void HomeworkScreens::openListening(ui::NavigationController& navigation, const OtherHomeworkInfo& homework)
{
    auto data = DataSource::sharedDataSource();
    // The recording's key joins both ids: book "12" and exam "345" give "12_345". Each id goes
    // through EVSafeFileName on its own, before the underscore is added.
    const std::string mp3 = AVAudioTool::fileOfKey(EVSafeFileName(homework.bookId) + "_" + EVSafeFileName(homework.examId));
    if (fileExists(mp3)) {
        std::shared_ptr<Lesson> lesson;
        // The ids are compared as text, so an examId of "07" does not match lesson 7. The loop
        // runs to the end, so the last matching lesson is taken.
        for (const auto& candidate : data->ExamLessonsArray)
            if (std::to_string(candidate->lessonId) == homework.examId) lesson = candidate;
        // The recording alone decides this path: if no lesson matches, the player is set up with
        // an empty Lesson. That happens before the exercise screen is created and pushed.
        AVAudioTool::sharedAudio().initPlayerWithLesson(lesson ? lesson : std::make_shared<Lesson>());
        navigation.pushViewController(std::make_shared<ListenExerciseController>(), true);
        return;
    }
    std::shared_ptr<Book> book;
    // Here the id is compared as a number, and the test of `book` keeps the first match. With no
    // match, the exam list opens on an empty Book but still receives the homework's examId.
    for (const auto& candidate : data->userExamBooks)
        if (!book && candidate->bookID == ReplyValue::integerOfText(homework.bookId)) book = candidate;
    auto exams = std::make_shared<ExamsViewController>(book ? book : std::make_shared<Book>());
    exams->setLessonId(homework.examId);
    navigation.pushViewController(exams, true);
}

std::pair<std::shared_ptr<Book>, std::shared_ptr<Lesson>> HomeworkScreens::shelfLesson(const LessonInfo& info)
{
    auto data = DataSource::sharedDataSource();
    const auto found = data->userBooks.find(DataSource::bookKey(info.bookId));
    // A key stored with a null book is treated like a missing key, so callers see a null book in
    // both cases.
    if (found == data->userBooks.end() || !found->second) return {};
    for (const auto& candidate : found->second->lessons)
        if (candidate->lessonId == info.lessonId) return {found->second, candidate};
    return {found->second, nullptr};
}

void HomeworkScreens::openLesson(ui::NavigationController& navigation, const std::shared_ptr<Book>& book,
                                 const std::shared_ptr<Lesson>& lesson, bool followRead)
{
    DataSource::sharedDataSource()->moveUserBookToFirst(book);
    if (followRead) navigation.pushViewController(std::make_shared<ExerciseViewController>(book, lesson), true);
    else navigation.pushViewController(std::make_shared<ListenViewController>(book, lesson), true);
}

}  // namespace practice
