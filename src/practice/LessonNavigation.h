#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Book;
class Lesson;
namespace fnd {
class OperationQueue;
}
namespace ui {
class NavigationController;
class View;
class ViewController;
}  // namespace ui

// How the follow-read screen leaves: back to the right screen below it, and the swipes to the next or
// previous lesson of the book. The screens of a stack are told apart, and new ones made, through
// `Screens`, so that the walk can be checked on any stack.
class LessonNavigation {
public:
    // What the walk needs to know of a screen.
    enum class Kind { Other, SideMenu, Results, Shelf, Lessons, Exercise };
    struct Screens {
        std::function<Kind(const ui::ViewController&)> kindOf;
        using ExerciseMaker =
            std::function<std::shared_ptr<ui::ViewController>(std::shared_ptr<Book>, std::shared_ptr<Lesson>)>;
        ExerciseMaker exercise;
        std::function<std::shared_ptr<ui::ViewController>(std::shared_ptr<Book>)> lessons;
        // The application's screens: the side-menu container, the homework hub, the shelf and the lesson
        // list; the follow-read screen, which does the walking, tells and makes its own kind.
        static Screens application(std::function<bool(const ui::ViewController&)> isExercise, ExerciseMaker exercise);
    };
    // The swipe directions the screen acts on.
    static constexpr int kSwipeRight = 1;  // the previous lesson
    static constexpr int kSwipeLeft = 2;   // the next lesson

    explicit LessonNavigation(Screens screens);

    // Back: pops to the nearest side-menu container or homework hub, or to the screen right above the
    // shelf, whichever comes first from the top; with none of them nothing is popped. A presented screen
    // does this on its presenter's stack and dismisses itself.
    void back(ui::ViewController& screen) const;
    // Next (left) or previous (right) lesson of `book`, when that lesson is ready; otherwise the book's
    // lesson list. Other directions do nothing. A presented screen first drops the left-swipe recognisers
    // of `swipeHost`.
    void swipe(ui::ViewController& screen, int direction, const std::shared_ptr<Book>& book,
               const std::shared_ptr<Lesson>& lesson, ui::View* swipeHost = nullptr) const;

    // The recordings of a round: every file the screen named, and every "1-%ld.mp3" of the lesson's
    // sentences (at least the first 30) in `folder`; MP3 files only, so a recordings zip is never among them.
    static std::vector<std::filesystem::path> roundRecordings(const std::map<std::string, std::string>& named,
                                                              std::int64_t sentenceCount,
                                                              const std::filesystem::path& folder);
    // Deletes `files` on `queue`; files that do not exist are skipped.
    static void deleteRecordings(std::vector<std::filesystem::path> files, fnd::OperationQueue& queue);
    // The serial background queue of a round's recording files: the recordings zip is packed on it, so
    // that a deletion queued after it never takes a recording from a zip being packed.
    static fnd::OperationQueue& recordingsQueue();

private:
    using Stack = std::vector<std::shared_ptr<ui::ViewController>>;
    // The stack the screen works on: its own, or its presenter's when it was presented.
    static ui::NavigationController* containerOf(const ui::ViewController& screen);
    // The neighbour lesson `step` places away in the book, when it is ready.
    static std::shared_ptr<Lesson> readyNeighbour(const Book& book, const Lesson& lesson, int step);
    Stack leftStack(Stack stack, const ui::ViewController& screen, const std::shared_ptr<Book>& book,
                    const std::shared_ptr<Lesson>& next) const;
    Stack rightStack(Stack stack, const ui::ViewController& screen, const std::shared_ptr<Book>& book,
                     const std::shared_ptr<Lesson>& previous, bool presented) const;

    Screens screens_;
};
