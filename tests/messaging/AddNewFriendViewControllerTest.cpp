// The add-friend screen's classmates, fold header and search: only the search button searches, an empty
// result shows its label, an emptied field returns to the classmates, a failed search keeps the mode.

#include "FriendScreensFixture.h"

#include "messaging/AddNewFriendTableViewCell.h"
#include "messaging/AddNewFriendViewController.h"
#include "messaging/NullDataView.h"
#include "platform/ui/KeyPress.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace friendstest {
namespace add_new_friend_view_controller_test {

// Drives the add-friend screen through its widgets and checks what it shows against the requests
// it sends. Each test starts with open(), which stores the shown screen in a member that type(),
// search() and the checks then use, so none of them may run before it. Requests are read back by
// action name through sent(), and waits end on a recorded request together with a vanished
// progress display, so a check does not run while an answer is still under way.
class AddNewFriendViewControllerTest : public FriendScreensFixture {
protected:
    std::shared_ptr<AddNewFriendViewController> open()
    {
        screen = std::make_shared<AddNewFriendViewController>();
        driver().showInNavigation(screen);
        // EXPECT rather than ASSERT, because a fatal assertion cannot stand in a function that
        // returns a value. The wait asks for a sent request, not a successful one, so open() also
        // serves the test whose class list fails.
        EXPECT_TRUE(waitFor([&] { return !sent("showClassesAndTeachers").empty() && !driver().hud(); }));
        settle();
        return screen;
    }
    std::vector<std::string> names()
    {
        std::vector<std::string> shown;
        // Hidden cells and cells without a superview don't count as shown. Sorting lets the tests
        // compare names without depending on row order.
        for (auto* cell : driver().findAll<AddNewFriendTableViewCell>())
            if (!cell->isHidden() && cell->superview()) shown.push_back(cell->userNameLable().text());
        std::sort(shown.begin(), shown.end());
        return shown;
    }
    void type(const std::string& text)
    {
        driver().tap(screen->searchTextField());
        screen->searchTextField().setText(text);
    }
    void search()
    {
        // Counted before the tap, so that a second search in the same test waits for its own
        // request and is not satisfied by an earlier one. With an empty field no request is
        // awaited and only settle() runs.
        const std::size_t asked = sent("findPersonByKey").size();
        driver().tap(*driver().findByName("searchButton"));
        if (!screen->searchTextField().text().empty()) {
            ASSERT_TRUE(waitFor([&] { return sent("findPersonByKey").size() > asked && !driver().hud(); }));
        }
        settle();
    }
    std::shared_ptr<AddNewFriendViewController> screen;
};

TEST_F(AddNewFriendViewControllerTest, ClassmatesUnderTheirFoldHeader)
{
    open();
    EXPECT_EQ(names(), (std::vector<std::string>{"Lucy", "Tom"}));
    EXPECT_EQ(screen->tableView().numberOfRows(0), 2);
    // Folds the section by calling the header's handler with the students' tag; the row count
    // drops from 2 to 0.
    screen->headBtnClick(AddNewFriendViewController::kStudentsHeaderTag);
    EXPECT_EQ(screen->tableView().numberOfRows(0), 0) << "folded: no rows";
    EXPECT_TRUE(screen->nullDataView().isHidden()) << "classmates exist, so no empty view";
    EXPECT_TRUE(driver().findByName("classmatesHeader"));
    EXPECT_TRUE(missingPictures().empty());
}

TEST_F(AddNewFriendViewControllerTest, OnlyTheSearchButtonSearches)
{
    open();
    type("Tom");
    driver().pressKey({ui::KeyPress::Key::Return, ""});
    settle();
    EXPECT_TRUE(sent("findPersonByKey").empty()) << "return does not search";

    search();
    EXPECT_EQ(sent("findPersonByKey").back().paras.back(), "Tom");
    EXPECT_TRUE(screen->isSearching());
    EXPECT_EQ(names(), std::vector<std::string>{"Tom"});
    EXPECT_EQ(driver().findByName("classmatesHeader"), nullptr) << "no header over search results";

    type("Nobody");
    search();
    EXPECT_TRUE(screen->searchResults().empty());
    EXPECT_FALSE(screen->nullDataView().isHidden());
    EXPECT_EQ(screen->nullDataView().text(), "没有找到这位同学");

    // An emptied field returns to the classmates.
    type("");
    screen->textFieldShouldReturn(screen->searchTextField());
    settle();
    EXPECT_FALSE(screen->isSearching());
    EXPECT_EQ(names(), (std::vector<std::string>{"Lucy", "Tom"}));
    EXPECT_TRUE(screen->nullDataView().isHidden());

    // An empty search sends nothing; a failed one keeps the mode and says so.
    search();
    const std::size_t before = sent("findPersonByKey").size();
    failAction("findPersonByKey");
    type("Lucy");
    // Taps the button directly instead of calling search(), since the end to wait for here is the
    // hint on the screen.
    driver().tap(*driver().findByName("searchButton"));
    ASSERT_TRUE(waitFor([&] { return hinted("无结果，请检查网络"); }));
    EXPECT_FALSE(screen->isSearching());
    EXPECT_EQ(sent("findPersonByKey").size(), before + 1);
    EXPECT_FALSE(screen->textFieldShouldChangeCharacters(screen->searchTextField(), {}, "\n"));
}

TEST_F(AddNewFriendViewControllerTest, AFailedClassListShowsTheOfflineViewAndTheReloadAsksAgain)
{
    // Has to come before open(), which already triggers the class list request.
    failAction("showClassesAndTeachers");
    open();
    EXPECT_TRUE(driver().findByText("无网络"));
    EXPECT_EQ(screen->tableView().numberOfRows(0), 0);
    // Lifted before the reload is tapped, so the repeated request can bring the two classmates.
    restore("showClassesAndTeachers");
    driver().tap("重新加载");
    ASSERT_TRUE(waitFor([&] { return screen->studentsArray().size() == 2 && !driver().hud(); }));
    settle();
    EXPECT_EQ(driver().findByText("无网络"), nullptr);
}

}  // namespace add_new_friend_view_controller_test
} // namespace friendstest
