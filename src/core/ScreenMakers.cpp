/*
 * Keeps one process-wide set of callbacks through which code can open or recognise screens without
 * knowing the classes behind them. Setters fill the slots and the matching calls look them up each
 * time, so registration has to come before use and a later one replaces the earlier. An empty slot
 * is not an error: a maker gives a null screen, a test gives false and an action does nothing. No
 * lock guards the set, so setting and calling must not overlap on different threads.
 */
#include "core/ScreenMakers.h"

#include <utility>

namespace {

struct Registered {
    ScreenMakers::ExerciseMaker exercise;
    ScreenMakers::Maker results;
    ScreenMakers::Maker sideMenu;
    ScreenMakers::Action noticeListsReload;
    ScreenMakers::Action noticeListsClear;
    ScreenMakers::Maker registration;
    ScreenMakers::LessonsMaker lessons;
    ScreenMakers::ScreenTest isHomeworkHub;
    ScreenMakers::ScreenTest isShelf;
    ScreenMakers::BookScreenTest isLessonsOf;
    ScreenMakers::ScreenTest isResults;
    ScreenMakers::Maker listeningShelf;
};

// The set is built at the first call, so a setter that runs during static initialisation finds it
// ready.
Registered& registered()
{
    static Registered makers;
    return makers;
}

// The result is null when no maker is set, so callers have to check it. Arguments are forwarded,
// which lets the book and lesson pointers move on into the maker without another copy here.
template <class F, class... Args>
ScreenMakers::Screen makeWith(const F& maker, Args&&... args)
{
    return maker ? maker(std::forward<Args>(args)...) : nullptr;
}

} // namespace

void ScreenMakers::setExercise(ExerciseMaker maker) { registered().exercise = std::move(maker); }
void ScreenMakers::setResults(Maker maker) { registered().results = std::move(maker); }
void ScreenMakers::setSideMenu(Maker maker) { registered().sideMenu = std::move(maker); }
void ScreenMakers::setNoticeListsReload(Action action) { registered().noticeListsReload = std::move(action); }
void ScreenMakers::setNoticeListsClear(Action action) { registered().noticeListsClear = std::move(action); }
void ScreenMakers::setRegistration(Maker maker) { registered().registration = std::move(maker); }
void ScreenMakers::setLessons(LessonsMaker maker) { registered().lessons = std::move(maker); }
void ScreenMakers::setIsHomeworkHub(ScreenTest test) { registered().isHomeworkHub = std::move(test); }
void ScreenMakers::setIsShelf(ScreenTest test) { registered().isShelf = std::move(test); }
void ScreenMakers::setIsLessonsOf(BookScreenTest test) { registered().isLessonsOf = std::move(test); }
void ScreenMakers::setIsResults(ScreenTest test) { registered().isResults = std::move(test); }
void ScreenMakers::setListeningShelf(Maker maker) { registered().listeningShelf = std::move(maker); }
// Assigning a fresh set empties all slots at once, including the tests and actions, until they are
// registered again.
void ScreenMakers::reset() { registered() = {}; }

ScreenMakers::Screen ScreenMakers::exercise(std::shared_ptr<Book> book, std::shared_ptr<Lesson> lesson)
{
    return makeWith(registered().exercise, std::move(book), std::move(lesson));
}

ScreenMakers::Screen ScreenMakers::results() { return makeWith(registered().results); }
bool ScreenMakers::isResults(const ui::ViewController& screen)
{
    // The slot is checked first because calling an empty std::function throws
    // std::bad_function_call.
    return registered().isResults && registered().isResults(screen);
}
ScreenMakers::Screen ScreenMakers::sideMenu() { return makeWith(registered().sideMenu); }
ScreenMakers::Screen ScreenMakers::registration() { return makeWith(registered().registration); }
ScreenMakers::Screen ScreenMakers::lessons(std::shared_ptr<Book> book) { return makeWith(registered().lessons, std::move(book)); }

bool ScreenMakers::isHomeworkHub(const ui::ViewController& screen)
{
    return registered().isHomeworkHub && registered().isHomeworkHub(screen);
}

bool ScreenMakers::isShelf(const ui::ViewController& screen)
{
    return registered().isShelf && registered().isShelf(screen);
}
ScreenMakers::Screen ScreenMakers::listeningShelf() { return makeWith(registered().listeningShelf); }

void ScreenMakers::reloadNoticeLists()
{
    if (registered().noticeListsReload) registered().noticeListsReload();
}

void ScreenMakers::clearNoticeLists()
{
    if (registered().noticeListsClear) registered().noticeListsClear();
}

bool ScreenMakers::isLessonsOf(const ui::ViewController& screen, const Book& book)
{
    // False has two meanings here: no test is registered, or the test rejects the screen for this
    // book.
    return registered().isLessonsOf && registered().isLessonsOf(screen, book);
}
