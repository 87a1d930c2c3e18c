/*
 * Rewrites or pops a navigation stack when an exercise screen is left. Both ways out first find
 * that stack with containerOf, which is the screen's own or one reached through its presenter, and
 * then note whether the screen was presented. Going back walks the stack from the top, telling
 * screens apart through the callbacks in Screens, while a swipe looks up the neighbouring lesson
 * and installs a newly built stack. A presented screen is dismissed last, once the stack beneath
 * it is in its final state. The recording helpers stand apart from this: one gathers file paths,
 * another deletes them on a queue.
 */
#include "practice/LessonNavigation.h"

#include "core/Book.h"
#include "core/Lesson.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SideMenuController.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "practice/AttemptScorer.h"
#include "practice/ResultViewController.h"
#include "shell/LessonsViewController.h"
#include "shell/MainBookListViewController.h"

#include <algorithm>
#include <system_error>

namespace {
// The numbers the first follow-read screens deleted, whatever the lesson's length.
constexpr std::int64_t kLeastRecordingNumbers = 30;

template <class T>
bool is(const ui::ViewController& screen)
{
    return dynamic_cast<const T*>(&screen) != nullptr;
}

// A screen inside a navigation controller counts as pushed even if it also reports a presenter, so
// only a screen without a stack of its own is dismissed.
bool isPresented(const ui::ViewController& screen)
{
    return !screen.navigationController() && screen.presentingViewController();
}
}  // namespace

LessonNavigation::Screens LessonNavigation::Screens::application(
    std::function<bool(const ui::ViewController&)> isExercise, ExerciseMaker exercise)
{
    Screens screens;
    // The first match wins, and isExercise is asked only after the four known classes have been
    // ruled out.
    screens.kindOf = [isExercise = std::move(isExercise)](const ui::ViewController& screen) {
        if (is<ui::SideMenuController>(screen)) return Kind::SideMenu;
        if (is<ResultViewController>(screen)) return Kind::Results;
        if (is<MainBookListViewController>(screen)) return Kind::Shelf;
        if (is<LessonsViewController>(screen)) return Kind::Lessons;
        if (isExercise(screen)) return Kind::Exercise;
        return Kind::Other;
    };
    screens.exercise = std::move(exercise);
    screens.lessons = [](std::shared_ptr<Book> book) { return std::make_shared<LessonsViewController>(std::move(book)); };
    return screens;
}

LessonNavigation::LessonNavigation(Screens screens) : screens_(std::move(screens)) {}

// Tries the screen's own stack, then the presenter itself, then the stack the presenter sits in,
// and last the presenter's direct children, where the first navigation controller found is taken.
// Deeper descendants are not searched, and null means there is no stack to work on.
ui::NavigationController* LessonNavigation::containerOf(const ui::ViewController& screen)
{
    if (auto* own = screen.navigationController()) return own;
    ui::ViewController* presenter = screen.presentingViewController();
    if (!presenter) return nullptr;
    if (auto* nav = dynamic_cast<ui::NavigationController*>(presenter)) return nav;
    if (auto* nav = presenter->navigationController()) return nav;
    for (const auto& child : presenter->childViewControllers())
        if (auto* nav = dynamic_cast<ui::NavigationController*>(child.get())) return nav;
    return nullptr;
}

void LessonNavigation::back(ui::ViewController& screen) const
{
    // Popping can drop the stack's last reference to the screen, which is still needed for the
    // dismissal below.
    const auto keep = screen.shared_from_this();
    // Settled before the pop, because a screen taken off its stack may no longer report a
    // navigation controller and could then look presented.
    const bool presented = isPresented(screen);
    if (ui::NavigationController* nav = containerOf(screen)) {
        const Stack& stack = nav->viewControllers();
        const ui::ViewController* target = nullptr;
        // Walks from the top down. With side menu, shelf, lesson list and exercise from bottom to
        // top, the exercise and the list match nothing, the shelf comes next, and the target is
        // the list just above it; the side menu is never reached.
        for (auto it = stack.rbegin(); it != stack.rend() && !target; ++it) {
            const Kind kind = screens_.kindOf(**it);
            if (kind == Kind::SideMenu || kind == Kind::Results) target = it->get();
            else if (kind == Kind::Shelf) {
                if (it == stack.rbegin()) break;  // nothing above the shelf to go back to
                target = std::prev(it)->get();
            }
        }
        // For a presented screen the pop is not animated, so that the dismissal is the only
        // movement seen.
        if (target) nav->popToViewController(target, !presented);
    }
    if (presented) screen.dismissViewController(true);
}

// Finds the lesson by identity or by isEqual, skipping null entries; if several match, the first
// one sets the position. Null is returned when the lesson is not in the book, the step leads past
// either end, or the neighbour is null or not ready.
std::shared_ptr<Lesson> LessonNavigation::readyNeighbour(const Book& book, const Lesson& lesson, int step)
{
    const auto& lessons = book.lessons;
    const auto at = std::find_if(lessons.begin(), lessons.end(), [&](const std::shared_ptr<Lesson>& candidate) {
        return candidate && (candidate.get() == &lesson || candidate->isEqual(lesson));
    });
    if (at == lessons.end()) return nullptr;
    // The index stays signed, so a step of -1 from the first lesson gives -1 and is rejected below
    // instead of wrapping to a huge position.
    const auto index = (at - lessons.begin()) + step;
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(lessons.size())) return nullptr;
    const auto& neighbour = lessons[static_cast<std::size_t>(index)];
    return neighbour && neighbour->status == Lesson::kStatusReady ? neighbour : nullptr;
}

// Works on its own copy of the stack. The screen is taken out first, which changes nothing for a
// presented screen that is not in its presenter's stack. Without a next lesson, a lesson list left
// on top is replaced by a new one: list and exercise become just the new list, never two lists in
// a row.
LessonNavigation::Stack LessonNavigation::leftStack(Stack stack, const ui::ViewController& screen,
                                                    const std::shared_ptr<Book>& book,
                                                    const std::shared_ptr<Lesson>& next) const
{
    std::erase_if(stack, [&](const auto& c) { return c.get() == &screen; });
    if (next) {
        stack.push_back(screens_.exercise(book, next));
        return stack;
    }
    if (!stack.empty() && screens_.kindOf(*stack.back()) == Kind::Lessons) stack.pop_back();
    stack.push_back(screens_.lessons(book));
    return stack;
}

// Puts the destination directly below the screen, so that the pop in swipe uncovers it: list,
// lesson 2 becomes list, lesson 1, lesson 2. For a presented screen the position is the end, which
// makes the destination the top of the presenter's stack. With no previous lesson, a list already
// lying just below is reused.
LessonNavigation::Stack LessonNavigation::rightStack(Stack stack, const ui::ViewController& screen,
                                                     const std::shared_ptr<Book>& book,
                                                     const std::shared_ptr<Lesson>& previous, bool presented) const
{
    auto at = presented ? stack.end()
                        : std::find_if(stack.begin(), stack.end(), [&](const auto& c) { return c.get() == &screen; });
    if (previous) {
        stack.insert(at, screens_.exercise(book, previous));
        return stack;
    }
    // The check against begin must come first, since std::prev on the first position is undefined.
    const bool listBelow = at != stack.begin() && screens_.kindOf(**std::prev(at)) == Kind::Lessons;
    if (!listBelow) stack.insert(at, screens_.lessons(book));
    return stack;
}

void LessonNavigation::swipe(ui::ViewController& screen, int direction, const std::shared_ptr<Book>& book,
                             const std::shared_ptr<Lesson>& lesson, ui::View* swipeHost) const
{
    if ((direction != kSwipeLeft && direction != kSwipeRight) || !book || !lesson) return;
    ui::NavigationController* nav = containerOf(screen);
    if (!nav) return;
    // The new stack may no longer hold the screen, yet it is still used for the dismissal at the
    // end.
    const auto keep = screen.shared_from_this();
    const bool presented = isPresented(screen);
    if (presented && swipeHost) {
        // Collected first and removed afterwards, because removing a recogniser during the loop
        // could change the list being walked.
        std::vector<const ui::GestureRecognizer*> swipes;
        for (const auto& recognizer : swipeHost->gestureRecognizers())
            if (auto* s = dynamic_cast<const ui::SwipeGestureRecognizer*>(recognizer.get());
                s && s->direction() == ui::SwipeGestureRecognizer::Direction::Left)
                swipes.push_back(s);
        for (const auto* recognizer : swipes) swipeHost->removeGestureRecognizer(recognizer);
    }
    if (direction == kSwipeLeft) {
        nav->setViewControllers(leftStack(nav->viewControllers(), screen, book, readyNeighbour(*book, *lesson, 1)),
                                true);
    } else {
        nav->setViewControllers(
            rightStack(nav->viewControllers(), screen, book, readyNeighbour(*book, *lesson, -1), presented), false);
        // The earlier screen slides in from the left; a presented screen uncovers it as it goes down.
        if (!presented) nav->popViewController(true);
    }
    if (presented) screen.dismissViewController(true);
}

std::vector<std::filesystem::path> LessonNavigation::roundRecordings(const std::map<std::string, std::string>& named,
                                                                     std::int64_t sentenceCount,
                                                                     const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& [name, path] : named) {
        const std::filesystem::path file = path.empty() ? folder / name : std::filesystem::path(path);
        if (file.extension() == ".mp3") files.push_back(file);
    }
    // A lesson of 12 sentences still gives the indexes 0 to 29, while one of 45 gives 0 to 44.
    const std::int64_t last = std::max(sentenceCount, kLeastRecordingNumbers);
    for (std::int64_t index = 0; index < last; ++index) files.push_back(folder / practice::AttemptScorer::mp3Name(index));
    // A named file can also be one of the numbered ones. std::unique drops only adjacent equals,
    // so the sort has to come first.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

void LessonNavigation::deleteRecordings(std::vector<std::filesystem::path> files, fnd::OperationQueue& queue)
{
    // The closure owns the list, so the caller's copy need not outlive the call. The error_code
    // overload reports failure without throwing, so one file that cannot be removed does not stop
    // the others.
    queue.addOperation([files = std::move(files)] {
        for (const auto& file : files) {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    });
}

fnd::OperationQueue& LessonNavigation::recordingsQueue()
{
    // Created on the first call and shared by every caller; the order between packing and deleting
    // holds only for work put on this same queue.
    static fnd::OperationQueue queue("recordings", 1);
    return queue;
}
