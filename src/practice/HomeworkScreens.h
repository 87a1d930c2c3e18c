#pragma once

#include <memory>
#include <string>
#include <utility>

class Book;
class Lesson;
class LessonInfo;
class OtherHomeworkInfo;
namespace ui {
class NavigationController;
}

namespace practice {

// Where a homework row of the hub leads: a website homework's test paper list or listening material, and a
// phone homework's lesson in follow-read or dictation.
class HomeworkScreens {
public:
    // Whether the test paper of a website homework is on this device.
    static bool paperDownloaded(const OtherHomeworkInfo& homework);
    // The test paper list of the homework's paper (the paper context is set even without a `navigation`).
    static void openPaperList(ui::NavigationController* navigation, const OtherHomeworkInfo& homework,
                              const std::string& fromPage);
    // The listening exercise when the homework's recording is here, else the exam list of its book.
    static void openListening(ui::NavigationController& navigation, const OtherHomeworkInfo& homework);
    // The shelf book and its lesson named by `info`: both null when the book is not on the shelf, the
    // lesson null when the book lacks it.
    static std::pair<std::shared_ptr<Book>, std::shared_ptr<Lesson>> shelfLesson(const LessonInfo& info);
    // The lesson's follow-read (else its dictation) screen, its book moved to the front of the shelf.
    static void openLesson(ui::NavigationController& navigation, const std::shared_ptr<Book>& book,
                           const std::shared_ptr<Lesson>& lesson, bool followRead);
};

}  // namespace practice
