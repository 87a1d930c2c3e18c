/*
 * Connects the shell to the screens of this layer and handles the notice lists together.
 * Installing hands over callbacks, and a screen is made when its callback runs. Clearing works on
 * the list screens in place, while releasing gives them up.
 */
#include "messaging/MessagingScreens.h"

#include "messaging/ApplyFriendViewController.h"
#include "messaging/KeptScreen.h"
#include "messaging/MineChallengeViewController.h"
#include "messaging/QMSideViewController.h"
#include "messaging/SystemAndTeacherReadViewController.h"
#include "practice/ExerciseViewController.h"
#include "practice/ResultViewController.h"
#include "core/ScreenMakers.h"

void MessagingScreens::installMakers()
{
    ScreenMakers::setExercise([](std::shared_ptr<Book> book, std::shared_ptr<Lesson> lesson) {
        return std::make_shared<ExerciseViewController>(std::move(book), std::move(lesson));
    });
    ScreenMakers::setResults([] { return std::make_shared<ResultViewController>(); });
    // The pointer form of dynamic_cast gives null for another type of screen, so the question can
    // be asked of any screen.
    ScreenMakers::setIsResults(
        [](const ui::ViewController& screen) { return dynamic_cast<const ResultViewController*>(&screen) != nullptr; });
    ScreenMakers::setSideMenu([] { return std::make_shared<QMSideViewController>(); });
    ScreenMakers::setNoticeListsReload(&MessagingScreens::reloadNoticeLists);
    ScreenMakers::setNoticeListsClear(&MessagingScreens::clearNoticeLists);
}

void MessagingScreens::reloadNoticeLists()
{
    MineChallengeViewController::shareController()->loadChallengeSourceFromLocalDB();
    // Teacher and system notices belong to one screen, so it is fetched once and loaded twice.
    auto notices = SystemAndTeacherReadViewController::shareController();
    notices->loadDataTeachersSourceFromLocalDB();
    notices->loadDataSystemSourceFromLocalDB();
    ApplyFriendViewController::shareController()->loadDataSourceFromLocalDB();
}

void MessagingScreens::clearNoticeLists()
{
    MineChallengeViewController::shareController()->clear();
    SystemAndTeacherReadViewController::shareController()->clear();
    ApplyFriendViewController::shareController()->clear();
}

void MessagingScreens::releaseNoticeLists()
{
    // Only the kept reference goes: a screen held elsewhere lives on, while the next use makes a
    // second one.
    KeptScreen<MineChallengeViewController>::release();
    KeptScreen<SystemAndTeacherReadViewController>::release();
    KeptScreen<ApplyFriendViewController>::release();
}
