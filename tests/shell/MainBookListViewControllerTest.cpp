// The book shelf: the shelf's books and their covers, the school list, the listening tab, going back.
#include "ShelfScreenTest.h"

#include "core/AppInfo.h"
#include "listening/ExamsViewController.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/SideMenuController.h"
#include "platform/ui/evkit/EVTableExtendLoadView.h"
#include "shell/LessonsViewController.h"
#include "shell/MainBookListCell.h"
#include "shell/MainBookListViewController.h"
#include "support/TableDriver.h"
#include "support/TestPaths.h"

#include <atomic>

namespace shelltest {
namespace main_book_list_view_controller_test {

// Drives the book shelf screen against a scripted school server and checks which books, covers,
// alerts and requests result. A test stocks the shared DataSource or the server's replies, then
// calls show(), which builds a new controller inside a navigation stack; what the screen finds on
// opening must be in place by then. Network answers arrive later, so tests poll with waitFor
// before asserting on them, and request counts tell a fresh fetch from a cached one. DataSource
// outlives a single controller, so a second show() within one test meets the books the first one
// stored.
class BookShelfTest : public ShelfScreenTest {
protected:
    BookShelfTest()
    {
        // Read once; the replies share these bytes through the shared_ptr instead of copying the
        // picture for each request.
        const auto png = readFile(fs::path(PARLORA_RESOURCES_DIR) / "Pictures" / "DefaultBookImage.png");
        schoolserver::SchoolServer::Reply cover;
        cover.file = std::make_shared<const std::string>(png);
        server().setFileSource([this, cover](const schoolserver::SchoolServer::Request& request) {
            schoolserver::SchoolServer::Reply reply = cover;
            // Replaces the whole reply, file included, so a path such as /covers/missing2.png gets
            // a bare 404. The stall flag is set afterwards and therefore holds back failures as
            // well as pictures.
            if (request.path.find("missing") != std::string::npos) reply = {404, ""};
            reply.stall = stallCovers;
            return reply;
        });
    }

    std::shared_ptr<MainBookListViewController> show(int segment = 0)
    {
        screen = std::make_shared<MainBookListViewController>();
        // Set before the controller is shown, so it opens on this segment without a tap on the
        // control.
        screen->segmentIndex = segment;
        navigation = driver().showInNavigation(screen);
        return screen;
    }
    void putOnShelf(const std::vector<std::int64_t>& indexes)
    {
        for (auto index : indexes) DataSource::sharedDataSource()->addUserBook(makeBook(index));
    }
    // The school's whole book list as request 0 answers it.
    void serveSchoolBooks(const std::vector<std::int64_t>& indexes)
    {
        nlohmann::json list = nlohmann::json::array();
        // Index 4 becomes "School 4" with cover4.png; id and series index are equal, so tests can
        // name a book by one number.
        for (auto index : indexes)
            list.push_back({{"bookId", index}, {"bookIndexInSeries", index}, {"bookName", "School " + std::to_string(index)},
                            {"intro", "x"}, {"img", "cover" + std::to_string(index) + ".png"}, {"countLesson", 2}});
        server().setReply("getBooksByDomain", {200, list.dump()});
    }
    void serveListeningBooks(const std::vector<std::string>& names)
    {
        nlohmann::json list = nlohmann::json::array();
        // Ids start at 1 and index ids at 300: the second name gets bookId 2 and indexId 301.
        for (std::size_t i = 0; i < names.size(); ++i)
            list.push_back({{"bookId", i + 1}, {"bookName", names[i]}, {"indexId", 300 + i}});
        server().setReply("getExamBookList", {200, nlohmann::json{{"status", 0}, {"examBookList", list}}.dump()});
    }
    static std::vector<std::int64_t> indexesOf(const std::vector<std::shared_ptr<Book>>& books)
    {
        std::vector<std::int64_t> indexes;
        for (const auto& book : books) indexes.push_back(book->bookIndexID);
        return indexes;
    }
    // Book rows sit in section 1. The result is null when the table has no cell there or the cell
    // is of another class, so check it before use.
    MainBookListCell* bookRow(MainBookListViewController& list, int row)
    {
        return dynamic_cast<MainBookListCell*>(list.tableView().cellForRow({1, row}));
    }

    std::shared_ptr<MainBookListViewController> screen;
    std::shared_ptr<ui::NavigationController> navigation;
    // Atomic because the file source reads it while answering requests, possibly on another thread
    // than the test body that changes it.
    std::atomic<bool> stallCovers{false};
};

TEST_F(BookShelfTest, AKeyWithoutABookIsDroppedAndEachCoverIsFetchedOnceWhileShownAndAgainAfterAFailure)
{
    putOnShelf({1, 2});
    auto data = DataSource::sharedDataSource();
    data->userBooks["2"]->imageSrc = "missing2.png";
    // Gives the order 1, 9, 2, where 9 has no entry in userBooks. Showing the shelf must remove it
    // from the stored order itself, not merely skip it when drawing.
    data->userBookIndexIDs.insert(data->userBookIndexIDs.begin() + 1, "9");
    // Keeps both cover requests unanswered during the reloads below. With instant answers, the
    // reloads would not show that a fetch under way is left to finish instead of being repeated.
    stallCovers = true;
    show();
    EXPECT_EQ(data->userBookIndexIDs, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(indexesOf(screen->userBookList()), (std::vector<std::int64_t>{1, 2}));
    ASSERT_NE(bookRow(*screen, 0), nullptr);
    EXPECT_TRUE(bookRow(*screen, 0)->spinner().isAnimating());
    for (int i = 0; i < 3; ++i) {
        screen->tableView().reloadData();
        driver().settle();
    }
    // One request per book. If the first display and the three reloads each asked anew, the count
    // would be 8.
    ASSERT_TRUE(waitFor([&] { return requestsFor("/covers/") == 2; }));
    // Cleared before the held replies are let go, so that the later retry of the missing cover is
    // answered at once.
    stallCovers = false;
    server().releaseStalls();
    // Looks the cell up at each poll, since a reload may put another cell in the row; a row
    // without a cell counts as not loaded.
    const auto loaded = [&](int row) {
        MainBookListCell* cell = bookRow(*screen, row);
        return cell && !cell->spinner().isAnimating();
    };
    ASSERT_TRUE(waitFor([&] { return loaded(0) && loaded(1); }));
    EXPECT_EQ(requestsFor("/covers/cover1.png"), 1u);
    EXPECT_EQ(requestsFor("/covers/missing2.png"), 1u);
    // The served cover has the same bytes as the default picture, so appearance cannot tell them
    // apart: row 0 is judged by its pixels, row 1 by its image name.
    EXPECT_TRUE(bookRow(*screen, 0)->bookImageView().image()->pixels) << "the fetched cover, from its bytes";
    EXPECT_EQ(bookRow(*screen, 1)->bookImageView().image()->name, "DefaultBookImage.png");

    screen->tableView().reloadData();  // the failed cover is asked for again; the fetched one is not
    ASSERT_TRUE(waitFor([&] { return requestsFor("/covers/missing2.png") == 2; }));
    EXPECT_EQ(requestsFor("/covers/cover1.png"), 1u);
    EXPECT_FALSE(bookRow(*screen, 0)->showsTopLine());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

TEST_F(BookShelfTest, APullFillsTheCachedListWithoutMovingTheShelf)
{
    putOnShelf({1});
    serveSchoolBooks({1, 4, 5});
    show();
    testsupport::TableDriver table(driver());
    ASSERT_TRUE(table.pull(screen->tableView(), 120));
    EXPECT_TRUE(screen->isLoadingBookList());
    ASSERT_TRUE(waitFor([&] { return !screen->isLoadingBookList(); }));
    auto data = DataSource::sharedDataSource();
    // The server sent 1, 4 and 5; book 1 is already on the shelf, so only 4 and 5 enter the cache
    // while the shelf still shows 1.
    EXPECT_EQ(data->cacheBookIndexIDs, (std::vector<std::string>{"4", "5"}));
    EXPECT_EQ(indexesOf(screen->shownBooks()), (std::vector<std::int64_t>{1}));
    EXPECT_TRUE(screen->footerLoadView().isHidden());
}

TEST_F(BookShelfTest, SchoolListShowsCachedBooksNotOnTheShelfLoadsTheNextPageAndOpensALessonList)
{
    putOnShelf({1});
    serveSchoolBooks({1, 4, 5});
    show();
    ASSERT_TRUE(screen->navigationItem().rightBarButtonItem());
    EXPECT_EQ(screen->navigationItem().rightBarButtonItem()->title(), "选课本");
    screen->navigationItem().rightBarButtonItem()->trigger();
    driver().advance(1);
    // The school list is the same controller class pushed a second time, told apart by bookType 1.
    auto* school = dynamic_cast<MainBookListViewController*>(navigation->topViewController());
    ASSERT_NE(school, nullptr);
    EXPECT_EQ(school->bookType(), 1);
    ASSERT_TRUE(waitFor([&] { return !school->shownBooks().empty(); }));
    EXPECT_EQ(indexesOf(school->shownBooks()), (std::vector<std::int64_t>{4, 5}));
    EXPECT_FALSE(school->footerLoadView().isHidden());

    // The view passed in selects the action: the footer loads the next page, the header further
    // down refreshes.
    school->tableExtendLoadViewDidDragToLoad(school->footerLoadView());
    // The count is tested along with the loading flag, because the flag alone could be false
    // before the request has begun.
    ASSERT_TRUE(waitFor([&] { return requestsFor("getBooksByDomain") == 2 && !school->isLoadingBookList(); }));

    server().setReply("getBooksByDomain", {500, ""});
    school->tableExtendLoadViewDidDragToLoad(school->headerLoadView());
    ASSERT_TRUE(waitFor([&] { return requestsFor("getBooksByDomain") == 3 && !school->isLoadingBookList(); }));
    EXPECT_EQ(indexesOf(school->shownBooks()), (std::vector<std::int64_t>{4, 5})) << "the cached list after a failure";

    testsupport::TableDriver table(driver());
    // Row 1 of the shown books 4 and 5 is book 5.
    ASSERT_TRUE(table.selectRow(school->tableView(), {1, 1}));
    driver().advance(1);
    auto* lessons = dynamic_cast<LessonsViewController*>(navigation->topViewController());
    ASSERT_NE(lessons, nullptr);
    EXPECT_EQ(lessons->book(), DataSource::sharedDataSource()->cacheBookWithBookIndexID(5));
}

TEST_F(BookShelfTest, ListeningTabAsksOnlyWithoutStoredBooksAndOpensTheMaterialList)
{
    // The order matters: the first pass starts without stored books and makes one request, which
    // fills userExamBooks; the second finds them there and makes none.
    for (bool stored : {false, true}) {
        server().clearRequests();
        serveListeningBooks({"Listen A", "Listen B"});
        show(1);
        // Asks whether the listening table exists before touching it.
        ASSERT_TRUE(waitFor([&] { return screen->hasListenTableView() && !screen->listenTableView().isHidden(); }))
            << stored;
        EXPECT_EQ(requestsFor("getExamBookList"), stored ? 0u : 1u);
        EXPECT_TRUE(screen->tableView().isHidden());
        ASSERT_EQ(DataSource::sharedDataSource()->userExamBooks.size(), 2u);
    }
    testsupport::TableDriver table(driver());
    // The listening table keeps its rows in section 0, unlike the textbook table.
    ASSERT_TRUE(table.selectRow(screen->listenTableView(), {0, 1}));
    driver().advance(1);
    auto* exams = dynamic_cast<ExamsViewController*>(navigation->topViewController());
    ASSERT_NE(exams, nullptr);
    EXPECT_EQ(exams->book(), DataSource::sharedDataSource()->userExamBooks[1]);
    EXPECT_EQ(exams->title(), "Listen B");
}

TEST_F(BookShelfTest, TheGuestIsRefusedTheListeningTabAndReturnsToTheTextbooks)
{
    DataSource::sharedDataSource()->appInfo()->userName = AppInfo::kGuestUserName;
    show();
    ASSERT_TRUE(driver().selectSegment(screen->segmentView(), 1));
    ASSERT_NE(driver().topAlert(), nullptr);
    EXPECT_EQ(driver().topAlert()->message(), "游客不能使用该功能");
    // Dismissing the alert comes before the checks that both the control and segmentIndex are back
    // at 0.
    ASSERT_TRUE(driver().pressAlertButton(0));
    EXPECT_EQ(screen->segmentView().selectedSegmentIndex(), 0);
    EXPECT_EQ(screen->segmentIndex, 0);
    EXPECT_FALSE(screen->tableView().isHidden());
    EXPECT_EQ(requestsFor("getExamBookList"), 0u);
}

TEST_F(BookShelfTest, AFailedListeningListOffersRetry)
{
    server().setReply("getExamBookList", {500, ""});
    show();
    ASSERT_TRUE(driver().selectSegment(screen->segmentView(), 1));
    ASSERT_TRUE(waitFor([&] { return driver().topAlert() != nullptr; }));
    EXPECT_EQ(driver().topAlert()->message(), "泛听资料获取失败");
    // The good reply must be in place before the retry button, index 1, is pressed, or the second
    // request would fail too. The total of 2 is the failure plus the retry.
    serveListeningBooks({"Listen A"});
    ASSERT_TRUE(driver().pressAlertButton(1));
    ASSERT_TRUE(waitFor([&] { return !screen->listenTableView().isHidden(); }));
    EXPECT_EQ(requestsFor("getExamBookList"), 2u);
}

TEST_F(BookShelfTest, BackGoesToTheSideMenuBelowOrPopsTheShelfAndThePoppedShelfIsReleased)
{
    auto menu = std::make_shared<ui::SideMenuController>(std::make_shared<ui::ViewController>(),
                                                         std::make_shared<ui::ViewController>());
    navigation = driver().showInNavigation(menu);
    auto middle = std::make_shared<ui::ViewController>();
    navigation->pushViewController(middle, false);
    auto shelf = std::make_shared<MainBookListViewController>();
    navigation->pushViewController(shelf, false);
    driver().settle();
    // The stack is menu, middle, shelf. Going back must land on the menu, passing over the middle
    // controller, not just pop one level.
    shelf->navigationItem().leftBarButtonItem()->trigger();
    driver().advance(1);
    EXPECT_EQ(navigation->topViewController(), menu.get());

    navigation->pushViewController(middle, false);
    std::weak_ptr<MainBookListViewController> weak = shelf;
    // Now no side menu lies below the shelf, so going back is a plain pop to the middle
    // controller.
    navigation->setViewControllers({middle, shelf}, false);
    // Drops the test's own reference; otherwise the weak pointer could not expire after the pop.
    shelf.reset();
    driver().settle();
    // The temporary from lock() keeps the shelf alive until backAction returns, even if the pop
    // drops the stack's reference during the call.
    weak.lock()->backAction();
    driver().advance(1);
    EXPECT_EQ(navigation->topViewController(), middle.get());
    EXPECT_TRUE(weak.expired());
}

}  // namespace main_book_list_view_controller_test
} // namespace shelltest
