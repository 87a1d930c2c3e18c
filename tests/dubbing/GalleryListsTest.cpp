// The gallery's menu and lists on the phone: requests by kind and segment, paging of the newest list, empty and
// failure views, praise, and the share menu's placement and touch filter.
#include "DubbingScreenTest.h"

#include "dubbing/YCFilmVoiceDetailVC.h"
#include "dubbing/YCFilmVoiceViewController.h"
#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCMostViewController.h"
#include "dubbing/YCRouterEvents.h"
#include "dubbing/YCVoiceTableViewCell.h"
#include "platform/ui/TableViewCell.h"
#include "support/TableDriver.h"

namespace dubbingtest {
namespace gallery_lists_test {

// Drives the phone's lists with taps and direct calls against a school server with scripted
// replies, then checks the rows, hints and requests that result. A reply has to be in place before
// a list opens, because opening sends the first request; replacing it later changes what the next
// refresh or page brings. The helpers wait for a list to come to rest before it is read. The
// record of sent requests grows through a test, so counts include the request made on opening.
class GalleryListsTest : public DubbingScreenTest {
protected:
    // Answers the newest list from `pages` (page 1 first; later pages are empty).
    void answerNewest(std::vector<json> pages)
    {
        server().setHandler("dsListNewestPageForPhone", [pages](const schoolserver::SchoolServer::Request& request) {
            const std::size_t page = std::stoul(request.paras[1].get<std::string>());
            // Pages count from 1, so page 2 reads pages[1]. The lower bound is needed because page
            // is unsigned and 0 - 1 would wrap. A page past the end is a successful reply without
            // records, not a failure.
            const json data = page >= 1 && page <= pages.size() ? pages[page - 1] : json::array();
            return schoolserver::SchoolServer::Reply{200, json({{"result", 1}, {"data", data}}).dump()};
        });
    }

    std::shared_ptr<YCMostViewController> open(int kind)
    {
        auto list = show(std::make_shared<YCMostViewController>(kind));
        EXPECT_TRUE(waitFor([&] { return !list->requestIsProcessing() && driver().hud() == nullptr; }));
        return list;
    }
    // A list that has sent nothing already meets this condition, so the helper also serves after a
    // call that should send nothing. A request that starts after a delay needs the clock moved
    // past the delay first.
    void settleList(YCMostViewController& list)
    {
        EXPECT_TRUE(waitFor([&] { return !list.requestIsProcessing() && driver().hud() == nullptr; }));
    }
    std::vector<std::string> pagesAsked()
    {
        std::vector<std::string> pages;
        for (const auto& request : sent("dsListNewestPageForPhone"))
            pages.push_back(request.paras[1].get<std::string>());
        return pages;
    }
    YCVoiceTableViewCell& cell(YCMostViewController& list, int row)
    {
        // Scrolls first so that the lookup is made for a row on screen. This moves the list, so a
        // test that depends on the offset must set it after fetching its cells.
        list.tableView().scrollToRow({0, row}, ui::TableViewScrollPosition::Top, false);
        driver().settle();
        auto* found = dynamic_cast<YCVoiceTableViewCell*>(list.tableView().cellForRow({0, row}));
        EXPECT_NE(found, nullptr) << row;
        return *found;
    }
};

TEST_F(GalleryListsTest, TheMenuOpensEachListByItsRow)
{
    auto menu = show(std::make_shared<YCFilmVoiceViewController>());
    EXPECT_EQ(menu->tableView().numberOfRows(0), 3);
    EXPECT_DOUBLE_EQ(menu->tableView().rectForRow({0, 1}).size.height, 144);
    reply("dsListNewestPageForPhone", {{"result", 1}, {"data", works(1, 3)}});
    ASSERT_TRUE(driver().tap(*driver().findByName("yc_filemVoice_latest")));
    driver().advance(0.5);
    auto* list = dynamic_cast<YCMostViewController*>(navigation->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->viewType(), 1);
    EXPECT_EQ(list->headerView().titleLabel().text(), "最新配音");
    ASSERT_TRUE(waitForSent("dsListNewestPageForPhone"));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

TEST_F(GalleryListsTest, TopTensSendBeginZeroAndTwoSegmentChangesWithinTheDelaySendOneRequest)
{
    reply("dubbingDsListMonthForPhone", {{"result", 1}, {"data", works(1, 10)}});
    reply("dubbingDsListHistoryForPhone", {{"result", 1}, {"data", works(50, 10)}});
    auto list = open(0);
    ASSERT_EQ(sent("dubbingDsListMonthForPhone").size(), 1u);
    EXPECT_EQ(sent("dubbingDsListMonthForPhone")[0].paras, json::array({"parlora", "0", "10"}));
    EXPECT_EQ(list->tableView().numberOfRows(0), 10) << "no load-more row on a top ten";

    // The change to history is overtaken 0.1 seconds later by the change back, before its delay
    // has run out. The month count goes from 1 on opening to 2, and history is not asked for.
    ASSERT_TRUE(driver().selectSegment(list->segmentControl(), 1));
    driver().advance(0.1);
    ASSERT_TRUE(driver().selectSegment(list->segmentControl(), 0));
    driver().advance(0.3);
    settleList(*list);
    EXPECT_EQ(sent("dubbingDsListMonthForPhone").size(), 2u);
    EXPECT_TRUE(sent("dubbingDsListHistoryForPhone").empty());

    ASSERT_TRUE(driver().selectSegment(list->segmentControl(), 1));
    driver().advance(0.3);
    settleList(*list);
    ASSERT_EQ(sent("dubbingDsListHistoryForPhone").size(), 1u);
    EXPECT_EQ(sent("dubbingDsListHistoryForPhone")[0].paras, json::array({"parlora", "0", "10"}));
    EXPECT_EQ(YCVoiceModel::numberText(list->dataArray()[0].voiceID), "50");
    EXPECT_EQ(cell(*list, 0).typeImageView().image()->name, "yc_filemVoice_gold0");
    EXPECT_EQ(cell(*list, 3).typeImageView().image()->name, "yc_filemVoice_3");
}

TEST_F(GalleryListsTest, TheNewestListOffersMoreFromTenRowsAndEndsOnAShortPage)
{
    answerNewest({works(1, 9)});
    auto list = open(1);
    EXPECT_EQ(list->tableView().numberOfRows(0), 9) << "nine rows: no load-more row";

    // The full first page is what brings the load-more row: 10 records give 11 rows. The second
    // page's 4 records then make 14 and, being fewer than ten, change the title.
    answerNewest({works(1, 10), works(11, 4)});
    list->refresh();
    settleList(*list);
    EXPECT_EQ(list->tableView().numberOfRows(0), 11) << "ten rows and the load-more row";
    EXPECT_EQ(list->loadMoreTitle(), "加载更多");
    list->loadMoreAction();
    settleList(*list);
    EXPECT_EQ(list->dataArray().size(), 14u) << "page 2 appended";
    EXPECT_EQ(list->loadMoreTitle(), "没有更多了");
    // The title does not block the action: page 3 is requested and comes back empty. The pages
    // asked for are therefore 1 on opening, 1 on refresh, then 2 and 3.
    list->loadMoreAction();
    settleList(*list);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "1", "2", "3"})) << "later pages are still asked for";
}

TEST_F(GalleryListsTest, TenFullPagesStopPagingUntilAPullDown)
{
    // Eleven full pages are on offer, one more than the list will take, so the stop at 100 comes
    // from the list and not from the server running dry.
    std::vector<json> pages;
    for (int page = 0; page < 11; ++page)
        pages.push_back(works(page * 10 + 1, 10));
    answerNewest(pages);
    auto list = open(1);
    for (int page = 2; page <= 10; ++page) {
        list->loadMoreAction();
        settleList(*list);
    }
    ASSERT_EQ(list->dataArray().size(), 100u);
    EXPECT_EQ(list->loadMoreTitle(), "没有更多了");
    list->loadMoreAction();
    settleList(*list);
    EXPECT_EQ(pagesAsked().size(), 10u) << "a pull-up past 100 rows sends nothing";
    testsupport::TableDriver(driver()).pull(list->tableView(), -300);
    list->tableView().setContentOffset({0, 0});
    list->refresh();
    settleList(*list);
    // Looks at the last request and not the count, so it does not matter whether the pull itself
    // also sent one. Page 1 replaces the 100 records instead of joining them, leaving 10.
    EXPECT_EQ(pagesAsked().back(), "1");
    EXPECT_EQ(list->dataArray().size(), 10u);
}

TEST_F(GalleryListsTest, BackFromTheWorkPageReloadsPageOneOnly)
{
    answerNewest({works(1, 10), works(11, 10), works(21, 10)});
    auto list = open(1);
    list->loadMoreAction();
    settleList(*list);
    list->loadMoreAction();
    settleList(*list);
    ASSERT_EQ(list->dataArray().size(), 30u);
    ASSERT_TRUE(driver().tap(cell(*list, 0).vocieImageView()));
    driver().advance(0.5);
    auto* page = dynamic_cast<YCFilmVoiceDetailVC*>(navigation->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->workId(), "1");
    // Coming back into view makes the list load again. Only page 1 is asked for, so the 30 records
    // shrink to 10 and later pages must be loaded anew.
    navigation->popViewController(false);
    settleList(*list);
    EXPECT_EQ(list->dataArray().size(), 10u);
    EXPECT_EQ(pagesAsked().back(), "1");
}

TEST_F(GalleryListsTest, FailureAndEmptyRepliesShowTheEmptyListView)
{
    reply("dubbingDsListBestForPhone", {{"result", 0}});
    auto list = open(2);
    EXPECT_TRUE(list->isNullViewInFront());
    EXPECT_EQ(list->nullView().stateLabel().text(), "数据加载失败，请刷新");
    EXPECT_FALSE(list->nullView().refreshButton().isHidden());

    reply("dubbingDsListBestForPhone", {{"result", 1}, {"data", works(1, 10)}});
    // Starts from a scrolled position so that the offset of 0 below has to come from the refresh.
    list->tableView().setContentOffset({0, 400});
    ASSERT_TRUE(driver().tap(list->nullView().refreshButton()));
    settleList(*list);
    driver().advance(1);
    EXPECT_EQ(sent("dubbingDsListBestForPhone").size(), 2u);
    EXPECT_FALSE(list->isNullViewInFront());
    EXPECT_DOUBLE_EQ(list->tableView().contentOffset().y, 0) << "the refresh scrolls up";

    // A successful reply without records is kept apart from a failure: it has its own hint and
    // text, and the refresh button is hidden.
    reply("dubbingDsListBestForPhone", {{"result", 1}, {"data", json::array()}});
    list->refresh();
    settleList(*list);
    EXPECT_TRUE(hinted("暂无最佳配音的数据"));
    EXPECT_EQ(list->nullView().stateLabel().text(), "榜单为空!");
    EXPECT_TRUE(list->nullView().refreshButton().isHidden());

    fail("dubbingDsListBestForPhone");
    list->refresh();
    settleList(*list);
    EXPECT_TRUE(hinted("数据加载失败，请检查网络"));
    EXPECT_TRUE(list->isNullViewInFront());
}

TEST_F(GalleryListsTest, PraiseIsCountedRefusedOrFailedAndEnablesTheControlAgain)
{
    reply("dubbingDsListBestForPhone", {{"result", 1}, {"data", works(1, 5)}});
    auto list = open(2);
    YCPraiseView& praise = cell(*list, 1).praiseView();
    reply("ifHasPraiseTodayForPhone", {{"result", 1}});
    ASSERT_TRUE(driver().tap(praise.praiseBtn()));
    // Read straight after the tap, before the reply is handled: the control is off while its
    // praise is under way, so a second tap cannot send another.
    EXPECT_FALSE(praise.isUserInteractionEnabled());
    ASSERT_TRUE(waitFor([&] { return praise.isUserInteractionEnabled(); }));
    EXPECT_EQ(sent("ifHasPraiseTodayForPhone")[0].paras, json::array({"42", "2"}));
    EXPECT_EQ(praise.praiselabel().text(), "4");
    EXPECT_EQ(praise.praiseBtn().image(ui::Normal)->name, "yc_filemVoice_praised");
    EXPECT_EQ(list->dataArray()[1].praiseNum, 4);

    // The praised control still accepts a tap and sends it; the refusal comes from result 2 in the
    // reply, and the count stays at 4.
    reply("ifHasPraiseTodayForPhone", {{"result", 2}});
    ASSERT_TRUE(driver().tap(praise.praiseBtn()));
    ASSERT_TRUE(waitFor([&] { return praise.isUserInteractionEnabled(); }));
    EXPECT_TRUE(hinted("您今天已经点过赞了"));
    EXPECT_EQ(praise.praiselabel().text(), "4");

    fail("ifHasPraiseTodayForPhone");
    ASSERT_TRUE(driver().tap(praise.praiseBtn()));
    ASSERT_TRUE(waitFor([&] { return praise.isUserInteractionEnabled(); }));
    EXPECT_TRUE(hinted("网络异常，点赞失败"));
    EXPECT_EQ(list->dataArray()[1].praiseNum, 4);
}

TEST_F(GalleryListsTest, APraiseReplyAfterARefreshRaisesTheWorkItWasSentFor)
{
    reply("dubbingDsListBestForPhone", {{"result", 1}, {"data", works(1, 3)}});
    auto list = open(2);
    // The last true holds the reply back until releaseStalls(), which keeps the praise open while
    // the list reloads.
    server().setReply("ifHasPraiseTodayForPhone", {200, json({{"result", 1}}).dump(), false, true});
    ASSERT_TRUE(driver().tap(cell(*list, 0).praiseView().praiseBtn()));
    ASSERT_TRUE(waitForSent("ifHasPraiseTodayForPhone"));
    // The list is reloaded in a new order while the praise is on its way.
    reply("dubbingDsListBestForPhone", {{"result", 1}, {"data", json::array({work(3), work(2), work(1)})}});
    list->refresh();
    ASSERT_TRUE(driver().runUntil([&] { return !list->requestIsProcessing(); }));
    server().releaseStalls();
    // Work 1 has moved from index 0 to index 2. The late reply raises it from 3 to 4 there, so the
    // praise is matched to the work and not to the row.
    ASSERT_TRUE(waitFor([&] { return list->dataArray()[2].praiseNum == 4; }));
    EXPECT_EQ(list->dataArray()[0].praiseNum, 3) << "the row that stood first is another work now";
}

TEST_F(GalleryListsTest, TheShareMenuScrollsTheListAndATapOnACoverOnlyClosesIt)
{
    reply("dubbingDsListBestForPhone", {{"result", 1}, {"data", works(1, 5)}});
    auto list = open(2);
    YCVoiceTableViewCell& second = cell(*list, 1);
    // The second row's share button ends 34 points above the bottom of the 568-point screen.
    const double shareBottom = YCGalleryViews::titleHeight() + YCVoiceTableViewCell::kHeight + 332;
    const double before = shareBottom - 534;
    list->tableView().setContentOffset({0, before});
    driver().settle();
    ASSERT_TRUE(driver().tap(second.shareButton()));
    ASSERT_TRUE(list->sharePopup().isOpen());
    // The menu opens 10 points under the button, so it would pass the screen's bottom by kHeight -
    // 24. The list moves by that and 10 more, which lifts the button's bottom to 548 - kHeight and
    // ends the menu at 558.
    const double overflow = 534 + 10 + YCShareView::kHeight - 568;
    EXPECT_DOUBLE_EQ(list->tableView().contentOffset().y, before + overflow + 10);
    const ui::Rect menu = list->sharePopup().view().frame();
    EXPECT_DOUBLE_EQ(menu.origin.y + menu.size.height, 568 - 10);
    EXPECT_DOUBLE_EQ(menu.origin.x + menu.size.width, 308) << "right edge on the button's";
    EXPECT_EQ(YCVoiceModel::numberText(list->sharePopup().view().voiceModel().voiceID), "2");

    // With the menu open the tap is used up by closing it; the half second gives a wrongly pushed
    // page time to appear.
    ASSERT_TRUE(driver().tap(second.vocieImageView()));
    driver().advance(0.5);
    EXPECT_FALSE(list->sharePopup().isOpen());
    EXPECT_EQ(navigation->topViewController(), list.get()) << "the cover tap only closed the menu";

    ASSERT_TRUE(driver().tap(second.shareButton()));
    ASSERT_TRUE(list->sharePopup().isOpen());
    ASSERT_TRUE(driver().tap(second.shareButton()));
    EXPECT_FALSE(list->sharePopup().isOpen()) << "the same share button closes it";

    ASSERT_TRUE(driver().tap(second.vocieImageView()));
    driver().advance(0.5);
    EXPECT_NE(dynamic_cast<YCFilmVoiceDetailVC*>(navigation->topViewController()), nullptr);
}

// Routing: the empty view's refresh is the title bar's refresh; an event nobody handles ends harmlessly.
class RouterProbe : public ui::ViewController {
public:
    // Records the name and passes nothing on, so the climb ends here.
    void routerEvent(const std::string& name, const ui::UserInfo&) override { names.push_back(name); }
    std::vector<std::string> names;
};

TEST_F(GalleryListsTest, EventsClimbToTheirScreen)
{
    auto probe = show(std::make_shared<RouterProbe>());
    auto empty = std::make_shared<YCNullView>(ui::Rect{0, 0, 320, 300});
    auto row = std::make_shared<YCVoiceTableViewCell>();
    probe->view().addSubview(empty);
    probe->view().addSubview(row);
    // Called without a tap: the events need only the view tree to climb from the views to the
    // probe's screen, and they arrive in the order of the two calls.
    empty->refreshAction();
    row->shareAction();
    EXPECT_EQ(probe->names, (std::vector<std::string>{kRouterEventConfirmHeadEventNameRefresh,
                                                      kRouterEventConfirmHeadEventNameShare}));
    // On a screen that does not override the operation the event reaches the application and does nothing.
    auto plain = show(std::make_shared<BeneathScreen>());
    auto view = std::make_shared<YCNullView>(ui::Rect{0, 0, 320, 300});
    plain->view().addSubview(view);
    view->refreshAction();
    EXPECT_EQ(navigation->topViewController(), plain.get());
}

}  // namespace gallery_lists_test
} // namespace dubbingtest
