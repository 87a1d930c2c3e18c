#pragma once

#include <functional>
#include <memory>

class Book;
class Lesson;
namespace ui {
class ViewController;
}

// Screens of libraries that a library cannot link (the shell's practice and messaging screens, the shell's
// registration form for the feature libraries below the shell), made through makers that the composition
// root (app/main.cpp) sets at start-up. Tests set makers of their own.
// Without a maker nothing is made (null) or done.
class ScreenMakers {
public:
    using Screen = std::shared_ptr<ui::ViewController>;
    using ExerciseMaker = std::function<Screen(std::shared_ptr<Book>, std::shared_ptr<Lesson>)>;
    using Maker = std::function<Screen()>;
    using LessonsMaker = std::function<Screen(std::shared_ptr<Book>)>;
    using ScreenTest = std::function<bool(const ui::ViewController&)>;
    using BookScreenTest = std::function<bool(const ui::ViewController&, const Book&)>;
    using Action = std::function<void()>;

    static void setExercise(ExerciseMaker maker);
    static void setResults(Maker maker);
    static void setSideMenu(Maker maker);
    static void setNoticeListsReload(Action action);
    static void setNoticeListsClear(Action action);
    static void setRegistration(Maker maker);
    static void setLessons(LessonsMaker maker);
    static void setIsHomeworkHub(ScreenTest test);
    static void setIsShelf(ScreenTest test);
    static void setIsLessonsOf(BookScreenTest test);
    static void setIsResults(ScreenTest test);
    static void setListeningShelf(Maker maker);
    // Drops every maker (tests).
    static void reset();

    // The follow-read screen of a ready lesson (ExerciseViewController).
    static Screen exercise(std::shared_ptr<Book> book, std::shared_ptr<Lesson> lesson);
    // A new homework and my-scores hub (ResultViewController).
    static Screen results();
    // Whether the screen is a homework and my-scores hub (false without a recogniser).
    static bool isResults(const ui::ViewController& screen);
    // A new messaging hub, the menu of the main container (QMSideViewController).
    static Screen sideMenu();
    // A new quick-registration form (RegisterViewController).
    static Screen registration();
    // The lesson list of a book (LessonsViewController).
    static Screen lessons(std::shared_ptr<Book> book);
    // Whether a screen is the homework hub (ResultViewController) or the book shelf
    // (MainBookListViewController); false without a test.
    static bool isHomeworkHub(const ui::ViewController& screen);
    static bool isShelf(const ui::ViewController& screen);
    // Whether a screen is the lesson list (LessonsViewController) of `book`; false without a test.
    static bool isLessonsOf(const ui::ViewController& screen, const Book& book);
    // A new book shelf showing its listening-material books (MainBookListViewController).
    static Screen listeningShelf();
    // Reloads the three notice lists from the IM notice store: challenges, teacher notices, system
    // notices, friend requests, in this order.
    static void reloadNoticeLists();
    // Empties the in-memory rows of the three notice lists; stored notices stay.
    static void clearNoticeLists();
};
