/*
 * Checks where leaving a practice screen leads, and which recording files go after a round. A
 * table of cases drives the first half: each builds a stack of recording controllers, puts the
 * practice screen on top or presents it, performs one back or swipe, then compares the resulting
 * stack and the life-cycle calls logged since the set-up. The navigation reaches its screens
 * through callbacks, so the fixture can classify them and make new ones by name alone. The second
 * half fills temporary folders with small files and runs the deletion through a queue that must be
 * waited for before looking.
 */
#include "core/Book.h"
#include "core/Lesson.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/LifeCycleRecorder.h"
#include "practice/LessonNavigation.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lesson_navigation_test {

namespace fs = std::filesystem;
using Kind = LessonNavigation::Kind;
using Names = std::vector<std::string>;

// Screens are recording controllers told apart by the first word of their names; the screens the
// navigation makes are named "new Exercise <lesson>" and "new Lessons".
Kind kindOfName(const std::string& name)
{
    // For "new Exercise 1" the space after the second word is at 12, so 8 characters from 4 on
    // give "Exercise". "new Lessons" has no further space: npos minus 4 is still larger than the
    // string, and substr cuts it at the end.
    const std::string word = name.rfind("new ", 0) == 0 ? name.substr(4, name.find(' ', 4) - 4) : name;
    static const std::map<std::string, Kind> kinds{{"SideMenu", Kind::SideMenu}, {"Hub", Kind::Results},
                                                   {"Shelf", Kind::Shelf},      {"Lessons", Kind::Lessons},
                                                   {"Exercise", Kind::Exercise}};
    // Names outside the table, such as "Home", count as Kind::Other, which gives the cases screens
    // that back should pass over.
    const auto it = kinds.find(word);
    return it == kinds.end() ? Kind::Other : it->second;
}

enum class Act { Back, Left, Right, Up };

// One row of the table: the stack and lessons before the act, and what must be found after it.
struct Case {
    const char* what;
    Names stack;                   // the screens below the practice screen, bottom first
    // When true, the practice screen is not part of the navigation stack itself.
    bool presented;                // the practice screen is presented over the stack's top
    Act act;
    std::vector<int> statuses;     // of the book's lessons
    // An index into statuses. The test also uses it as the lessonId, so "new Exercise 1" in an
    // expected stack is the lesson at index 1.
    int lesson;                    // the practice screen's lesson
    Names expected;                // the stack afterwards, top last
    // Compared as a whole map, so a screen missing here must have received no call at all; an
    // empty map means that nothing moved.
    std::map<std::string, std::string> calls;  // the life-cycle calls of each screen
};

// Lets GoogleTest print a case by its description in place of its raw bytes.
std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.what; }

const std::string kGoes = "willDisappear+ didDisappear+ destroy";
// For a screen whose view was loaded during the set-up: the bottom of the stack, shown first as
// the root, or the top one that the practice screen was presented over.
const std::string kAppears = "willAppear+ didAppear+";
// With "load" first, for a newly made screen and also for an old one that lay covered in the stack
// and had not been on display yet, such as "Hub" in Home, Hub, Exercise.
const std::string kNewAppears = "load willAppear+ didAppear+";

class LessonNavigationTest : public uitest::RecordingFixture, public ::testing::WithParamInterface<Case> {
protected:
    // Returned by value and used as a temporary, so it is gone before the clock advances: the
    // transitions it starts must finish without it. The callbacks capture the fixture, which
    // outlives them.
    LessonNavigation navigation()
    {
        LessonNavigation::Screens screens;
        // The downcast holds because the screens in these stacks all come from make().
        screens.kindOf = [](const ui::ViewController& screen) {
            return kindOfName(static_cast<const uitest::RecordingController&>(screen).name());
        };
        // The lesson's id goes into the name, so the expected stack shows which neighbour was
        // opened and not just that some exercise was.
        screens.exercise = [this](std::shared_ptr<Book>, std::shared_ptr<Lesson> lesson) {
            return make("new Exercise " + std::to_string(lesson->lessonId));
        };
        screens.lessons = [this](std::shared_ptr<Book>) { return make("new Lessons"); };
        return LessonNavigation(screens);
    }
    static Names names(const ui::NavigationController& nav)
    {
        Names out;
        for (const auto& c : nav.viewControllers()) out.push_back(static_cast<uitest::RecordingController&>(*c).name());
        return out;
    }
    // Each screen's calls in order, joined by spaces.
    std::map<std::string, std::string> callsByScreen()
    {
        std::map<std::string, std::string> calls;
        for (const std::string& entry : take()) {
            // An entry is the screen's name, a dot and the call: "new Exercise 1.load" adds "load"
            // to the line of "new Exercise 1". Order is kept within a screen, while the order
            // between screens is lost.
            const auto dot = entry.rfind('.');
            std::string& line = calls[entry.substr(0, dot)];
            line += (line.empty() ? "" : " ") + entry.substr(dot + 1);
        }
        return calls;
    }
};

// Lessons get their index as id, and the set-up log is emptied before the act so that the
// comparison sees just what the act caused.
TEST_P(LessonNavigationTest, TheStackAfterwardsAndTheLifeCycleCalls)
{
    const Case& c = GetParam();
    auto book = std::make_shared<Book>();
    for (std::size_t i = 0; i < c.statuses.size(); ++i) {
        auto lesson = std::make_shared<Lesson>();
        lesson->lessonId = static_cast<std::int64_t>(i);
        lesson->status = c.statuses[i];
        book->lessons.push_back(lesson);
    }
    // Held weakly, with the strong references confined to inner blocks: a shared pointer still
    // alive here would keep the practice screen from being destroyed, and the "destroy" that kGoes
    // expects would be missing.
    std::weak_ptr<ui::ViewController> screen;
    {
        ui::NavigationController::Stack stack;
        for (const auto& name : c.stack) stack.push_back(make(name));
        auto practice = make("Exercise");
        screen = practice;
        // A left swipe that does nothing, there so that its removal can be observed after the act.
        practice->view().addGestureRecognizer(std::make_shared<ui::SwipeGestureRecognizer>(
            ui::SwipeGestureRecognizer::Direction::Left, [](ui::GestureRecognizer&) {}));
        if (!c.presented) stack.push_back(practice);
        // The bottom screen is shown alone first and the full stack set afterwards, which is why
        // the bottom one is already loaded when a case uncovers it.
        auto nav = ui.showInNavigation(stack.front());
        nav->setViewControllers(stack, false);
        ui.settle();
        if (c.presented) nav->presentViewController(practice, false);
        ui.settle();
    }
    // Discards the calls logged while the stack was being built.
    take();
    auto* nav = ui.navigation();
    ASSERT_NE(nav, nullptr);
    {
        auto practice = screen.lock();
        const auto& lesson = book->lessons.at(static_cast<std::size_t>(c.lesson));
        switch (c.act) {
        case Act::Back: navigation().back(*practice); break;
        case Act::Left: navigation().swipe(*practice, LessonNavigation::kSwipeLeft, book, lesson, &practice->view()); break;
        case Act::Right: navigation().swipe(*practice, LessonNavigation::kSwipeRight, book, lesson, &practice->view()); break;
        // A direction that is neither kSwipeLeft nor kSwipeRight, which must leave the stack and
        // the log untouched.
        case Act::Up: navigation().swipe(*practice, 4, book, lesson, &practice->view()); break;
        }
        // Back keeps the recogniser even on a presented screen.
        const bool dropsSwipe = c.presented && (c.act == Act::Left || c.act == Act::Right);
        EXPECT_EQ(practice->view().gestureRecognizers().empty(), dropsSwipe)
            << "only a presented screen drops its left swipe";
    }
    // Lets the transitions and the dismissal end, so that the closing calls and "destroy" are in
    // the log before it is compared.
    ui.advance(2);
    EXPECT_EQ(names(*nav), c.expected);
    EXPECT_TRUE(ui.presentedChain().empty()) << "a presented screen dismisses itself";
    EXPECT_EQ(callsByScreen(), c.calls);
}

// Back searches downwards from the practice screen for the hub, the shelf or the side menu. Hub
// and side menu are themselves the target, whereas a shelf means the screen just above it: Shelf,
// Lessons, Other ends at Lessons. Statuses play no part, as back() is given no book.
INSTANTIATE_TEST_SUITE_P(
    Back, LessonNavigationTest,
    ::testing::Values(
        Case{"back from the hub's screen returns to the hub", {"Home", "Hub"}, false, Act::Back, {3}, 0,
             {"Home", "Hub"}, {{"Exercise", kGoes}, {"Hub", kNewAppears}}},
        Case{"back over shelf and lesson list returns to the list", {"Home", "Shelf", "Lessons"}, false, Act::Back,
             {3}, 0, {"Home", "Shelf", "Lessons"}, {{"Exercise", kGoes}, {"Lessons", kNewAppears}}},
        Case{"back returns to the screen right above the shelf", {"Shelf", "Lessons", "Other"}, false, Act::Back,
             {3}, 0, {"Shelf", "Lessons"}, {{"Exercise", kGoes}, {"Other", "destroy"}, {"Lessons", kNewAppears}}},
        Case{"back returns to the side-menu container", {"SideMenu", "Other"}, false, Act::Back, {3}, 0,
             {"SideMenu"}, {{"Exercise", kGoes}, {"Other", "destroy"}, {"SideMenu", kAppears}}},
        Case{"back stops at the nearest of them from the top", {"Hub", "Shelf", "Lessons"}, false, Act::Back, {3},
             0, {"Hub", "Shelf", "Lessons"}, {{"Exercise", kGoes}, {"Lessons", kNewAppears}}},
        Case{"back without any of them stays", {"Home", "Other"}, false, Act::Back, {3}, 0,
             {"Home", "Other", "Exercise"}, {}},
        Case{"back from a presented screen pops its presenter's stack and dismisses", {"Hub", "Other"}, true,
             Act::Back, {3}, 0, {"Hub"}, {{"Exercise", kGoes}, {"Other", "destroy"}, {"Hub", kAppears}}}));

// Status 3 marks a lesson that can be opened, 1 one that is not downloaded. Without an openable
// neighbour the two directions differ: left puts a new list in place of an old one, so Lessons is
// destroyed, while right returns to the list already there. With no list below, both end on a new
// one above the hub.
INSTANTIATE_TEST_SUITE_P(
    Swipes, LessonNavigationTest,
    ::testing::Values(
        Case{"left with a ready next lesson replaces the screen", {"Shelf", "Lessons"}, false, Act::Left, {3, 3}, 0,
             {"Shelf", "Lessons", "new Exercise 1"}, {{"Exercise", kGoes}, {"new Exercise 1", kNewAppears}}},
        Case{"left before a lesson not downloaded gives a new lesson list", {"Shelf", "Lessons"}, false, Act::Left,
             {3, 1}, 0, {"Shelf", "new Lessons"},
             {{"Exercise", kGoes}, {"Lessons", "destroy"}, {"new Lessons", kNewAppears}}},
        Case{"left on the last lesson without a list below", {"Hub"}, false, Act::Left, {3, 3}, 1,
             {"Hub", "new Lessons"}, {{"Exercise", kGoes}, {"new Lessons", kNewAppears}}},
        Case{"right with a ready previous lesson inserts it below and pops", {"Shelf", "Lessons"}, false, Act::Right,
             {3, 3}, 1, {"Shelf", "Lessons", "new Exercise 0"},
             {{"Exercise", kGoes}, {"new Exercise 0", kNewAppears}}},
        Case{"right on the first lesson goes back to the list already there", {"Shelf", "Lessons"}, false,
             Act::Right, {3, 3}, 0, {"Shelf", "Lessons"}, {{"Exercise", kGoes}, {"Lessons", kNewAppears}}},
        Case{"right after a lesson not downloaded inserts a list", {"Hub"}, false, Act::Right, {1, 3}, 1,
             {"Hub", "new Lessons"}, {{"Exercise", kGoes}, {"new Lessons", kNewAppears}}},
        Case{"another direction does nothing", {"Shelf", "Lessons"}, false, Act::Up, {3, 3}, 0,
             {"Shelf", "Lessons", "Exercise"}, {}},
        Case{"presented, left with a ready next lesson", {"Shelf", "Lessons"}, true, Act::Left, {3, 3}, 0,
             {"Shelf", "Lessons", "new Exercise 1"},
             {{"Exercise", kGoes}, {"new Exercise 1", kNewAppears}}},
        Case{"presented, left on the last lesson", {"Shelf", "Lessons"}, true, Act::Left, {3, 3}, 1,
             {"Shelf", "new Lessons"}, {{"Exercise", kGoes}, {"Lessons", "destroy"}, {"new Lessons", kNewAppears}}},
        Case{"presented, right with a ready previous lesson", {"Shelf", "Lessons"}, true, Act::Right, {3, 3}, 1,
             {"Shelf", "Lessons", "new Exercise 0"},
             {{"Exercise", kGoes}, {"new Exercise 0", kNewAppears}}},
        Case{"presented, right on the first lesson over a list", {"Shelf", "Lessons"}, true, Act::Right, {3, 3}, 0,
             {"Shelf", "Lessons"}, {{"Exercise", kGoes}, {"Lessons", kAppears}}},
        Case{"presented, right on the first lesson over the hub", {"Hub"}, true, Act::Right, {3, 3}, 0,
             {"Hub", "new Lessons"}, {{"Exercise", kGoes}, {"new Lessons", kNewAppears}}}));

// The recordings a round leaves in the temporary folder.
class RoundRecordingsTest : public ::testing::Test {
protected:
    // The stream is a temporary, so the file is closed when the statement ends and can be deleted
    // at once. The content is irrelevant.
    void write(const std::string& name) { std::ofstream(folder.path() / name) << "x"; }
    TempDir folder{"parlora-recordings"};
};

TEST_F(RoundRecordingsTest, EveryRecordingOfALongLessonGoesAndTheWaitingZipStays)
{
    // Holds just the odd numbers, 20 of the 40 files; the even ones must be found from the
    // lesson's count and the folder.
    std::map<std::string, std::string> named;
    for (int number = 1; number <= 40; ++number) {
        const std::string name = "1-" + std::to_string(number) + ".mp3";
        write(name);
        if (number % 2) named[name] = (folder.path() / name).string();
    }
    write("1-2.wav");
    write("20261212083000.zip");
    LessonNavigation::deleteRecordings(LessonNavigation::roundRecordings(named, 40, folder.path()),
                                       LessonNavigation::recordingsQueue());
    // Deletion runs on the queue, so listing the folder earlier could still find recordings.
    LessonNavigation::recordingsQueue().waitUntilAllOperationsAreFinished();
    Names left;
    for (const auto& entry : fs::directory_iterator(folder.path())) left.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (Names{"1-2.wav", "20261212083000.zip"}));
}

// The list is built from numbers and not from the folder's content, which is empty here.
TEST_F(RoundRecordingsTest, AShortLessonStillCoversTheFirstThirtyNumbersAndNamedFilesElsewhere)
{
    TempDir elsewhere("parlora-named");
    const fs::path named = elsewhere.path() / "1-7.mp3";
    std::ofstream(named) << "x";
    const auto files = LessonNavigation::roundRecordings({{"1-7.mp3", named.string()}}, 3, folder.path());
    // Thirty numbered paths in the folder, although the lesson has 3 sentences, plus the named
    // file: the 1-7.mp3 elsewhere has a different path from the folder's own 1-7.mp3, so both
    // count.
    EXPECT_EQ(files.size(), 31u);
    EXPECT_NE(std::find(files.begin(), files.end(), folder.path() / "1-30.mp3"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), named), files.end());
    fnd::OperationQueue queue("test deletion", 1);
    // The thirty numbered files do not exist, and their absence must not keep the named one from
    // being deleted.
    LessonNavigation::deleteRecordings(files, queue);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_FALSE(fs::exists(named));
}

}  // namespace lesson_navigation_test
