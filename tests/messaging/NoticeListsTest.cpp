// The system news and teacher-marking lists with their rows, and the system-messages menu with its badges.

#include "MessagingScreenTest.h"

#include "messaging/ApplyFriendViewController.h"
#include "messaging/NoticeRouter.h"
#include "messaging/QMSideViewController.h"
#include "messaging/SystemAndTeacherReadViewController.h"
#include "messaging/NullDataView.h"
#include "messaging/SystemDynamicTableViewCell.h"
#include "messaging/SystemMessageTableViewCell.h"
#include "messaging/SystemMessageViewController.h"
#include "messaging/TeacherReadTableViewCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "support/TableDriver.h"

namespace messagingtest {
namespace {

class NoticeListsTest : public MessagingScreenTest {
protected:
    // The router, the menu and these tests all work on this one shared controller. It holds both
    // the news list and the marking list, and isSystemDynamic selects which of them it shows.
    std::shared_ptr<SystemAndTeacherReadViewController> notices = SystemAndTeacherReadViewController::shareController();

    // The table is laid out first so that cellForRow has a cell to return. A missing cell and a
    // hidden badge both give "", so an expected "" does not tell the two apart.
    std::string menuBadge(SystemMessageViewController& menu, int row)
    {
        menu.tableView().layoutIfNeeded();
        auto* cell = dynamic_cast<SystemMessageTableViewCell*>(menu.tableView().cellForRow({0, row}));
        return cell && !cell->unReadLable().isHidden() ? cell->unReadLable().text() : "";
    }
    // The ids run from n0 upwards and the times are one second apart in milliseconds, so the
    // highest index is the newest. A second call would reuse the same ids and, as entries are kept
    // once per message id, add nothing new.
    void addNews(int count)
    {
        for (int i = 0; i < count; ++i)
            notices->addNewSystemSource(NoticeRouter::systemRecord(
                notice("n" + std::to_string(i), {{"system", 1}}, "news " + std::to_string(i), 1'700'000'000'000 + i * 1000)));
    }
};

TEST_F(NoticeListsTest, TheSameMessageRoutedAndScannedLeavesOneEntry)
{
    const svc::ImMessage news = notice("m1", {{"system", 1}}, "School trip");
    NoticeRouter::routeMessage(news);
    // The message that was just routed is now also unread in a conversation, so the scan started
    // by showing the hub meets m1 a second time.
    im->conversations = {{{"teacher_1", false}, {news}}};
    auto hub = std::make_shared<QMSideViewController>();
    showHome(hub);
    driver().settle();
    ASSERT_EQ(notices->dataSystemSource().rows().size(), 1u);
    EXPECT_FALSE(im->isUnread("m1")) << "the scan marks the news read";
    notices->addNewSystemSource(NoticeRouter::systemRecord(notice("m2", {{"system", 1}}, "School trip")));
    EXPECT_EQ(notices->dataSystemSource().rows().size(), 2u) << "the same text in another message is a second entry";
    // Reading the list back checks what was written to the store, and not only the rows held in
    // memory.
    notices->loadDataSystemSourceFromLocalDB();
    EXPECT_EQ(notices->dataSystemSource().rows().size(), 2u) << "stored once each";
}

TEST_F(NoticeListsTest, Of250NewsTheNewest200AreShownAndAll250CountAsUnread)
{
    addNews(250);
    EXPECT_EQ(notices->dataSystemSource().unreadCount(), 250);
    // The mode is set before the screen is shown, since the title and the rows depend on it.
    notices->setIsSystemDynamic(true);
    show(notices);
    EXPECT_EQ(notices->title(), "系统动态");
    // Of n0 to n249 the table keeps the newest 200, which are n249 down to n50. The limit applies
    // to the display only: the list and the store still hold all 250.
    EXPECT_EQ(notices->tableView().numberOfRows(0), 200);
    notices->tableView().layoutIfNeeded();
    auto* first = dynamic_cast<SystemDynamicTableViewCell*>(notices->tableView().cellForRow({0, 0}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->dynamicDescriptionLable().text(), "news 249");
    EXPECT_TRUE(notices->nullDataView().isHidden());

    // Emptying the list in memory first means that the rows and the unread count below come from
    // the store. The count of 0 includes the 50 oldest news, which never had a row.
    notices->clear();
    notices->loadDataSystemSourceFromLocalDB();
    EXPECT_EQ(notices->dataSystemSource().rows().size(), 250u);
    EXPECT_EQ(notices->dataSystemSource().unreadCount(), 0) << "shown, so read, in the store too";
}

TEST_F(NoticeListsTest, OpeningTheNewsClearsItsBadgeAndKeepsTheMarkingBadge)
{
    addNews(250);
    notices->addNewTeachersSource(NoticeRouter::teacherRecord(notice("t1", {{"check", "Ms Li"}}, "Unit 3")));
    auto menu = std::make_shared<SystemMessageViewController>("SystemMessageViewController");
    show(menu);
    EXPECT_EQ(menu->title(), "系统消息");
    EXPECT_EQ(menuBadge(*menu, SystemMessageViewController::kSystemRow), "250");
    EXPECT_EQ(menuBadge(*menu, SystemMessageViewController::kTeachersRow), "1");
    EXPECT_EQ(menuBadge(*menu, SystemMessageViewController::kFriendRequestsRow), "");

    // Selecting a row puts the shared controller into the mode of that row. The system row opens
    // the news here, and the teachers row later opens the same object with the markings.
    testsupport::TableDriver(driver()).selectRow(menu->tableView(), {0, SystemMessageViewController::kSystemRow});
    driver().advance(1);
    ASSERT_EQ(top(), notices.get());
    EXPECT_TRUE(notices->isSystemDynamic());
    back();
    EXPECT_EQ(menuBadge(*menu, SystemMessageViewController::kSystemRow), "");
    EXPECT_EQ(menuBadge(*menu, SystemMessageViewController::kTeachersRow), "1");

    testsupport::TableDriver(driver()).selectRow(menu->tableView(), {0, SystemMessageViewController::kTeachersRow});
    driver().advance(1);
    ASSERT_EQ(top(), notices.get());
    EXPECT_EQ(notices->title(), "老师批阅");
    EXPECT_NE(driver().findByText("你的'Unit 3'作业已批阅"), nullptr);
    EXPECT_NE(driver().findByText("批阅老师:Ms Li"), nullptr);
    // 22:13:20 UTC on 14 November is 06:13:20 on the 15th in a zone eight hours ahead. The
    // expected string therefore holds only for a device zone with that offset.
    EXPECT_NE(driver().findByText("2023-11-15 06:13:20"), nullptr) << "the time in the device's zone";
    back();
    EXPECT_EQ(menuBadge(*menu, SystemMessageViewController::kTeachersRow), "");
    // front() is evaluated only when the expectation fails, and then the list has an entry, so the
    // message does not read from an empty list.
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

TEST_F(NoticeListsTest, TheMenuReloadsWhenTheHubAsksAndAnEmptyListShowsTheEmptyView)
{
    auto menu = std::make_shared<SystemMessageViewController>("SystemMessageViewController");
    show(menu);
    EXPECT_EQ(menuBadge(*menu, SystemMessageViewController::kSystemRow), "");
    addNews(2);
    // The hub asks for the reload by this name alone. A changed name would still compile, and the
    // menu would simply not hear it.
    fnd::NotificationCenter::defaultCenter().post("systemMessageReloadTableView");
    driver().settle();
    EXPECT_EQ(menuBadge(*menu, SystemMessageViewController::kSystemRow), "2");

    // The two news are still there, but the teacher mode has its own list, which is empty. That
    // gives no rows and a visible empty view.
    notices->setIsSystemDynamic(false);
    navigation->pushViewController(notices, false);
    driver().advance(1);
    EXPECT_EQ(notices->tableView().numberOfRows(0), 0);
    EXPECT_FALSE(notices->nullDataView().isHidden());
}

TEST_F(NoticeListsTest, ARowIsAtLeast56HighAndGrowsWithItsText)
{
    const NoticeRecord shortOne = NoticeRouter::teacherRecord(notice("t1", {{"check", "Ms Li"}}, "Unit 3"));
    // The title is 90 characters long and begins with 30 letters without a space, which is enough
    // to need more than one line.
    const NoticeRecord longOne = NoticeRouter::teacherRecord(notice(
        "t2", {{"check", "Ms Li"}}, std::string(30, 'x') + " the longest homework title a teacher ever wrote for a class"));
    EXPECT_EQ(TeacherReadTableViewCell::heightWithContent(shortOne), 56);
    const double tall = TeacherReadTableViewCell::heightWithContent(longOne);
    EXPECT_GT(tall, 56);
    TeacherReadTableViewCell cell;
    cell.setContent(longOne);
    // The row height includes 35 that are not part of the cell's own height constraint, so a row
    // of 96 would give a constraint of 61. Changing one of the two means changing the other.
    EXPECT_EQ(cell.heightConstraint(), tall - 35);
    EXPECT_EQ(cell.readDescriptionLable().attributedText()->lineSpacing(), 5);
    EXPECT_EQ(SystemDynamicTableViewCell::heightWithContent(NoticeRouter::systemRecord(notice("s1", {{"system", 1}}, "Hi"))), 56);
}

TEST_F(NoticeListsTest, AfterALogoutAndALoginAsAnotherPupilOnlyThatPupilsNoticesShow)
{
    addNews(2);
    // Signing in is enough to swap the lists, with no reload in the test. The two news stay stored
    // for school3_42 and come back when that pupil signs in again.
    signInIm("school3_77");
    EXPECT_TRUE(notices->dataSystemSource().rows().empty());
    notices->addNewSystemSource(NoticeRouter::systemRecord(notice("b1", {{"system", 1}}, "for the second pupil")));
    signInIm("school3_42");
    ASSERT_EQ(notices->dataSystemSource().rows().size(), 2u);
    for (const auto& row : notices->dataSystemSource().rows()) EXPECT_NE(row.id, "b1");
    signInIm("school3_77");
    ASSERT_EQ(notices->dataSystemSource().rows().size(), 1u);
    EXPECT_EQ(notices->dataSystemSource().rows()[0].id, "b1");
}

} // namespace
} // namespace messagingtest

namespace messagingtest {
namespace {

TEST_F(NoticeListsTest, OfflineTheListShowsTheOfflineViewAndNoRowsUntilTheNetworkIsBack)
{
    addNews(3);
    // The fixed answer replaces the real network state, so the result does not depend on the
    // machine running the test.
    net::Reachability::setFixedAnswer(false);
    notices->setIsSystemDynamic(true);
    show(notices);
    ASSERT_TRUE(driver().runUntil([&] { return notices->networkConnectedView() != nullptr; }));
    EXPECT_NE(driver().findByText("无网络"), nullptr);
    // The three news are in the list all the same. Being offline hides the rows and does not
    // remove them.
    EXPECT_EQ(notices->tableView().numberOfRows(0), 0);
    ASSERT_TRUE(driver().tap("重新加载"));
    // The condition is never true, so this runs for the full 0.2 seconds and gives the retry time
    // to finish. Checking at once could pass merely because nothing had happened yet.
    driver().runUntil([] { return false; }, 0.2);
    EXPECT_NE(notices->networkConnectedView(), nullptr) << "still offline";
    net::Reachability::setFixedAnswer(true);
    ASSERT_TRUE(driver().tap("重新加载"));
    ASSERT_TRUE(driver().runUntil([&] { return notices->networkConnectedView() == nullptr; }));
    EXPECT_EQ(notices->tableView().numberOfRows(0), 3);
}

} // namespace
} // namespace messagingtest
