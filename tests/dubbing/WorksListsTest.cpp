// A dubber's works and the same film's works on phones: slices of six by "limtNum", the end of the list, a
// pull-down starting again, praise on a dubber's row, picking a work for the page beneath, the timeline share.
#include "DubbingScreenTest.h"

#include "dubbing/YCCustomFooterView.h"
#include "dubbing/YCFilmVoiceDetailVC.h"
#include "dubbing/YCLatestViewController.h"
#include "dubbing/YCLatestViewController_iPad.h"
#include "dubbing/YCOwnerVoiceTableViewCell.h"
#include "dubbing/YCOwnerVoiceiPadCell.h"
#include "dubbing/YCVoiceTableViewCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Device.h"
#include "support/RecordingShareService.h"

namespace dubbingtest {
namespace works_lists_test {

// Checks paging, refreshing, praise, picking and sharing in the two lists of works, against a
// scripted server that cuts a given total into slices. A test scripts the answers, opens a list
// with its type and a voice model, waits until it is idle, then acts on it and compares the
// offsets asked, the rows and the texts. Type 1 lists a dubber's works and type 0 the works of one
// film. Answers come asynchronously, so a wait has to stand between an action that sends a request
// and the checks on its result.
class WorksListsTest : public DubbingScreenTest {
protected:
    // Answers `action` with slices of six of `total` works (ids from 1) from the offset "limtNum".
    void answerSlices(const std::string& action, int total)
    {
        server().setHandler(action, [this, action, total](const schoolserver::SchoolServer::Request& request) {
            // Both queries carry the offset third, although the film's query has one para more.
            const int offset = std::stoi(request.paras[2].get<std::string>());
            // With 13 works, offset 12 gives min(6, 1) = 1. With 4 works, offset 6 gives min(6,
            // -2) = -2, which the outer max turns into an empty slice instead of a negative count.
            const int count = std::max(0, std::min(6, total - offset));
            return schoolserver::SchoolServer::Reply{200, json({{"result", 1}, {"data", works(offset + 1, count)}}).dump()};
        });
    }
    YCVoiceDetailModel detail()
    {
        // The two ids differ so that a request shows which one it used: 900 leads the dubber's
        // query, while 500 leads the film's, with 900 at its end. The two names feed the titles in
        // the same way.
        return YCVoiceDetailModel::initWithDic({{"id", 7},
                                                {"userName", "韩梅梅"},
                                                {"cname", "功夫熊猫"},
                                                {"dubbingUserId", 900},
                                                {"dubbingInfoId", 500}});
    }
    std::shared_ptr<YCLatestViewController> open(int type)
    {
        auto list = std::make_shared<YCLatestViewController>();
        // Type and model go in before the list is shown, since the first request and the title
        // depend on them.
        list->setWorksType(type);
        list->setVoiceModel(detail());
        show(list);
        settle(*list);
        return list;
    }
    void settle(YCLatestViewController& list)
    {
        // Waits for the request flag and the loading panel together: with the panel still up, a
        // following tap or look for an alert could meet it instead of the list.
        EXPECT_TRUE(waitFor([&] { return !list.slices().requestIsProcessing() && driver().hud() == nullptr; }));
    }
    std::vector<std::string> offsets(const std::string& action)
    {
        // Kept in the order sent and as strings, just as they travel, so a comparison also catches
        // a repeated or misplaced request.
        std::vector<std::string> asked;
        for (const auto& request : sent(action))
            asked.push_back(request.paras[2].get<std::string>());
        return asked;
    }
    ui::TableViewCell* row(YCLatestViewController& list, int index)
    {
        // Scrolling comes first so that the row is on screen when its cell is asked for. The index
        // counts the load-more row too: after 13 works, index 13 is that row.
        list.tableView().scrollToRow({0, index}, ui::TableViewScrollPosition::Top, false);
        driver().settle();
        return list.tableView().cellForRow({0, index});
    }
};

TEST_F(WorksListsTest, FourWorksComeInOneSliceAndAPullUpAsksOnceMore)
{
    const struct {
        int type;
        const char* action;
        json firstParas;
    } kinds[] = {{1, "queryHisVoiceForPhone", json::array({"900", "parlora", "0"})},
                 {0, "querySameVoiceForPhone", json::array({"500", "parlora", "0", "900"})}};
    for (const auto& kind : kinds) {
        // Requests add up on the server, so the counts of this pass must start from nothing.
        server().clearRequests();
        answerSlices(kind.action, 4);
        auto list = open(kind.type);
        ASSERT_EQ(sent(kind.action).size(), 1u);
        EXPECT_EQ(sent(kind.action)[0].paras, kind.firstParas);
        EXPECT_EQ(list->tableView().numberOfRows(0), 4) << "no load-more row";
        // The short first slice does not end a phone's list. The first pull-up asks from 6, the
        // slice size, not from 4, the number of works held; the empty answer ends the list, and
        // the second pull-up sends nothing.
        list->loadMoreAction();
        settle(*list);
        list->loadMoreAction();
        settle(*list);
        EXPECT_EQ(offsets(kind.action), (std::vector<std::string>{"0", "6"})) << kind.action;
        EXPECT_EQ(list->slices().dataArray().size(), 4u);
        navigation->popViewController(false);
        driver().settle();
    }
}

TEST_F(WorksListsTest, ThirteenWorksEndAfterTheThirdSliceAndAPullDownStartsAgain)
{
    // Thirteen works come as 6, 6 and 1. The last slice is short, so the end is known without
    // asking from 18.
    answerSlices("queryHisVoiceForPhone", 13);
    auto list = open(1);
    EXPECT_EQ(list->tableView().numberOfRows(0), 7) << "six works and the load-more row";
    EXPECT_EQ(list->headerView().titleLabel().text(), "韩梅梅的配音作品");
    auto* first = dynamic_cast<YCOwnerVoiceTableViewCell*>(row(*list, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_DOUBLE_EQ(list->tableView().rectForRow({0, 0}).size.height, 280);
    list->loadMoreAction();
    settle(*list);
    EXPECT_EQ(list->loadMoreTitle(), "加载更多");
    list->loadMoreAction();
    settle(*list);
    EXPECT_EQ(list->slices().dataArray().size(), 13u);
    EXPECT_EQ(list->loadMoreTitle(), "没有更多了");
    // Works take indexes 0 to 12, so this is the load-more row. Scrolling to it brings its button
    // on screen for the search and the tap below.
    ASSERT_NE(row(*list, 13), nullptr);
    auto* more = driver().find<ui::Button>([](const ui::Button& button) { return button.name() == "loadMoreButton"; });
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->title(ui::Normal), "没有更多了");
    // The button can still be tapped at the end of the list, but the offsets below show that the
    // tap sends nothing.
    ASSERT_TRUE(driver().tap(*more));
    settle(*list);
    EXPECT_EQ(offsets("queryHisVoiceForPhone"), (std::vector<std::string>{"0", "6", "12"}));
    EXPECT_FALSE(list->pullControls().isPullUpEnabled());
    EXPECT_EQ(driver().findByText("上拉加载新一页..."), nullptr) << "no pull-up footer under \"没有更多了\"";

    // The list was left at its last row, so it goes back to the top, where a pull-down begins.
    list->tableView().setContentOffset({0, 0});
    list->refresh();
    settle(*list);
    // A refresh starts from offset 0 again, and it must also undo the end state: the title, the
    // pull-up and its footer all return because seven works are left to fetch.
    EXPECT_EQ(offsets("queryHisVoiceForPhone").back(), "0");
    EXPECT_EQ(list->slices().dataArray().size(), 6u) << "the first slice replaces the list";
    EXPECT_EQ(list->loadMoreTitle(), "加载更多");
    EXPECT_TRUE(list->pullControls().isPullUpEnabled());
    EXPECT_NE(driver().findByText("上拉加载新一页..."), nullptr) << "the footer is back below the first slice";
}

TEST_F(WorksListsTest, ThePullControlsSpeakChineseAsEveryListDoes)
{
    // More works than one slice holds, so the pull-up has something left to load and its footer is
    // there to be read.
    answerSlices("queryHisVoiceForPhone", 13);
    auto list = open(1);
    ASSERT_TRUE(list->pullControls().isPullUpEnabled());
    EXPECT_NE(driver().findByText("下拉刷新..."), nullptr) << "above the first work";
    EXPECT_NE(driver().findByText("上拉加载新一页..."), nullptr) << "below the last work";
    EXPECT_EQ(driver().findByText("Pull down to refresh..."), nullptr);
    EXPECT_EQ(driver().findByText("最后更新: None"), nullptr) << "the last update is known";
}

TEST_F(WorksListsTest, AnEmptyOrFailedFirstSliceShowsTheEmptyView)
{
    reply("querySameVoiceForPhone", {{"result", 1}, {"data", json::array()}});
    auto list = open(0);
    EXPECT_EQ(list->headerView().titleLabel().text(), "\"功夫熊猫\"的配音作品");
    EXPECT_TRUE(hinted("暂时没有相同的配音数据"));
    EXPECT_EQ(list->nullView().stateLabel().text(), "榜单为空!");
    // The same list now gets a failure instead of an empty answer. Hint and state label must both
    // change, which keeps "nothing there" apart from "could not load".
    fail("querySameVoiceForPhone");
    list->refresh();
    settle(*list);
    EXPECT_TRUE(hinted("数据加载失败，请检查网络"));
    EXPECT_EQ(list->nullView().stateLabel().text(), "数据加载失败，请刷新");
}

TEST_F(WorksListsTest, ACountedPraiseOnADubbersRowRaisesTheRowAndItsRecord)
{
    answerSlices("queryHisVoiceForPhone", 3);
    auto list = open(1);
    // Row 1 holds the work with id 2, as ids start from 1; that is the "2" in the praise request
    // below.
    auto* cell = dynamic_cast<YCOwnerVoiceTableViewCell*>(row(*list, 1));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->praiselabel().text(), "3");
    reply("ifHasPraiseTodayForPhone", {{"result", 1}});
    ASSERT_TRUE(driver().tap(cell->praiseButton()));
    // The count rises only once the server has answered with result 1, so the label is waited for.
    ASSERT_TRUE(waitFor([&] { return cell->praiselabel().text() == "4"; }));
    EXPECT_EQ(sent("ifHasPraiseTodayForPhone")[0].paras, json::array({"42", "2"}));
    EXPECT_EQ(cell->praiseButton().image(ui::Normal)->name, "yc_filemVoice_praised");
    // Cells are filled from the records, so raising the label alone would bring back 3 the next
    // time the row is filled.
    EXPECT_EQ(YCVoiceModel::numberText(list->slices().dataArray()[1].praiseNum), "4") << "a refilled row keeps it";
    // Result 2 means already praised today: the hint appears and the count stays at 4.
    reply("ifHasPraiseTodayForPhone", {{"result", 2}});
    ASSERT_TRUE(driver().tap(cell->praiseButton()));
    ASSERT_TRUE(waitFor([&] { return hinted("您今天已经点过赞了"); }));
    EXPECT_EQ(cell->praiselabel().text(), "4");
}

TEST_F(WorksListsTest, PickingAWorkPostsItsIdBeforeThePopAndThePageShowsIt)
{
    // Builds the film's name from the id asked for, so the page's label later proves which work
    // was loaded: id 3 reads "电影3".
    server().setHandler("findDubbingRecordForPhone", [](const schoolserver::SchoolServer::Request& request) {
        const std::string id = request.paras[0].get<std::string>();
        return schoolserver::SchoolServer::Reply{
            200, json({{"result", 1},
                       {"data", {{{"id", std::stoi(id)}, {"cname", "电影" + id}, {"userName", "韩梅梅"},
                                  {"dubbingUserId", 900}, {"dubbingInfoId", 500}}}}})
                     .dump()};
    });
    reply("dubbingTranscodingForPhone", {{"result", 1}, {"data", "http://h/v.webm"}});
    answerSlices("queryHisVoiceForPhone", 8);
    navigation = driver().showInNavigation(std::make_shared<BeneathScreen>());
    auto page = std::make_shared<YCFilmVoiceDetailVC>();
    page->setId("7");
    navigation->pushViewController(page, false);
    // The page's other requests may still hold their loading panel over it when the tiles come.
    ASSERT_TRUE(waitFor([&] { return page->views().tiles.size() == 6 && driver().hud() == nullptr; }));
    ASSERT_TRUE(driver().tap(*page->views().moreButton));
    driver().advance(0.5);
    auto* list = dynamic_cast<YCLatestViewController*>(navigation->topViewController());
    ASSERT_NE(list, nullptr);
    settle(*list);
    // Turns true only if the observer runs while the list is still on top. A notification after
    // the pop, or none, leaves it false.
    bool listOnTopWhenPosted = false;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        YCFilmVoiceDetailVC::kSelectNotification, nullptr,
        [&](const fnd::Notification& notification) {
            listOnTopWhenPosted = navigation->topViewController() == list;
            EXPECT_EQ(notification.userInfo["id"], 3);
        });
    // Index 2 is the third work, hence id 3 in the notification and on the page.
    auto* third = dynamic_cast<YCOwnerVoiceTableViewCell*>(row(*list, 2));
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(driver().tap(third->vocieImageView()));
    EXPECT_TRUE(listOnTopWhenPosted);
    // The observer's function refers to locals of this test, so it must be gone before they are.
    fnd::NotificationCenter::defaultCenter().removeObserver(token);
    // The pop is immediate, but the page has to fetch the picked work before its label changes.
    ASSERT_TRUE(waitFor([&] { return page->views().filmNameLabel->text() == "电影3"; }));
    EXPECT_EQ(navigation->topViewController(), page.get());
    EXPECT_EQ(page->workId(), "3");
}

TEST_F(WorksListsTest, ATimelineShareOfAnUnloadedCoverPostsTheIconAndComingBackDoesNotReload)
{
    // The share service is installed globally; the recorder notes the calls as text, and the last
    // line of the test takes it out again.
    auto recording = std::make_shared<services::RecordingShareService>();
    services::ShareService::install(recording);
    answerSlices("querySameVoiceForPhone", 2);
    auto list = open(0);
    auto* cell = dynamic_cast<YCVoiceTableViewCell*>(row(*list, 0));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(driver().tap(cell->shareButton()));
    ASSERT_TRUE(list->sharePopup().isOpen());
    ASSERT_TRUE(driver().tap("微信分享"));
    driver().settle();
    ASSERT_FALSE(recording->calls.empty());
    // The cover has not been loaded, so the app icon stands in as the picture, and the text names
    // the dubber of row 0.
    EXPECT_EQ(recording->calls.back(), "timeline 快来感受一下学生1的配音吧！简直是原著重现，毫无违和感！ | Icon");
    EXPECT_TRUE(list->isChangeViewController());
    // Covering the list and uncovering it makes it appear a second time. The single request
    // counted below is the one from opening.
    navigation->pushViewController(std::make_shared<BeneathScreen>(), false);
    navigation->popViewController(false);
    driver().settle();
    EXPECT_EQ(sent("querySameVoiceForPhone").size(), 1u) << "coming back does not reload";
    services::ShareService::install(nullptr);
}

// Runs the same fixture as a tablet. The device is switched in the constructor, before a test body
// builds any view, and put back in the destructor, which runs even when an assertion ends the test
// early.
class TabletWorksListsTest : public WorksListsTest {
protected:
    TabletWorksListsTest() { ui::Device::use(ui::Device::tablet768x1024()); }
    ~TabletWorksListsTest() override { ui::Device::use(ui::Device::phone320x568()); }

    std::shared_ptr<YCLatestViewController_iPad> openTablet(int type)
    {
        // The tablet's list is a class of its own with its own setters, so it needs its own way to
        // open and to settle; the voice model is the same.
        auto list = std::make_shared<YCLatestViewController_iPad>();
        list->setWorksiPadType(type);
        list->setIpadVoiceModel(detail());
        show(list);
        settleTablet(*list);
        return list;
    }
    void settleTablet(YCLatestViewController_iPad& list)
    {
        EXPECT_TRUE(waitFor([&] { return !list.slices().requestIsProcessing() && driver().hud() == nullptr; }));
    }
    YCCustomFooterView* footer(YCLatestViewController_iPad& list)
    {
        // A cast of a null pointer gives null, so a list without a footer comes out as null, which
        // the tests check for.
        return dynamic_cast<YCCustomFooterView*>(list.collectionView().supplementaryViewFor(true, 0));
    }
};

TEST_F(TabletWorksListsTest, ADubbersFourWorksEndAtOnceButAFilmsFourAskOnceMore)
{
    answerSlices("queryHisVoiceForPhone", 4);
    auto dubber = openTablet(1);
    EXPECT_EQ(dubber->slices().dataArray().size(), 4u);
    EXPECT_EQ(dubber->collectionView().indexPathsForVisibleItems().size(), 4u);
    EXPECT_EQ(footer(*dubber), nullptr) << "no footer for one short slice";
    // Here the two types part: a dubber's first slice of 4, being under six, already ends the
    // list, while a film's list below asks from 6 and ends on the empty answer.
    dubber->loadMoreiPadAction();
    settleTablet(*dubber);
    EXPECT_EQ(offsets("queryHisVoiceForPhone"), (std::vector<std::string>{"0"})) << "a pull-up sends nothing";
    navigation->popViewController(false);
    driver().settle();

    answerSlices("querySameVoiceForPhone", 4);
    auto film = openTablet(0);
    film->loadMoreiPadAction();
    settleTablet(*film);
    film->loadMoreiPadAction();
    settleTablet(*film);
    EXPECT_EQ(offsets("querySameVoiceForPhone"), (std::vector<std::string>{"0", "6"}));
    EXPECT_EQ(film->titleHeadView().titleLabel().text(), "\"功夫熊猫\"的配音作品");
}

TEST_F(TabletWorksListsTest, ThirteenWorksEndWithADisabledFooter)
{
    answerSlices("queryHisVoiceForPhone", 13);
    auto list = openTablet(1);
    // Two tiles of 345 with a gap of 10 make 700, and 768 - 700 leaves 34 on either side. The
    // second tile therefore starts at 34 + 345 + 10 = 389.
    EXPECT_EQ(list->collectionView().frameForItem({0, 1}), (ui::Rect{389, 5, 345, 320})) << "the pair centred, 34 points each side";
    ASSERT_NE(footer(*list), nullptr);
    EXPECT_EQ(footer(*list)->loadMoreBtn().title(ui::Normal), "加载更多");
    list->loadMoreiPadAction();
    settleTablet(*list);
    list->loadMoreiPadAction();
    settleTablet(*list);
    EXPECT_EQ(offsets("queryHisVoiceForPhone"), (std::vector<std::string>{"0", "6", "12"}));
    // The footer stands below the thirteen works, so it is scrolled into view and fetched anew
    // before its button is read.
    list->collectionView().setContentOffset(list->collectionView().maximumOffset());
    driver().settle();
    ASSERT_NE(footer(*list), nullptr);
    EXPECT_EQ(footer(*list)->loadMoreBtn().title(ui::Normal), "没有更多了");
    EXPECT_FALSE(footer(*list)->loadMoreBtn().isEnabled());
    EXPECT_FALSE(list->pullControls().isPullUpEnabled());
    EXPECT_EQ(driver().findByText("上拉加载新一页..."), nullptr) << "no pull-up footer under \"没有更多了\"";
}

// A dubber's tile on a tablet draws its buttons' pictures inside their buttons, before and after a praise, and
// has room for a whole date and time beside the film's name.
TEST_F(TabletWorksListsTest, ADubbersTileKeepsItsPicturesInTheirButtonsAndItsDateWhole)
{
    answerSlices("queryHisVoiceForPhone", 4);
    auto list = openTablet(1);
    auto* tile = dynamic_cast<YCOwnerVoiceiPadCell*>(list->collectionView().cellForItem({0, 0}));
    ASSERT_NE(tile, nullptr);
    // Compares the picture's own size with the button's. The tests above zero keep an empty
    // picture from passing as one that fits.
    const auto drawnInside = [](const ui::Button& button) {
        const ui::Size drawn = button.image(ui::Normal)->size, place = button.frame().size;
        return drawn.width > 0 && drawn.width <= place.width && drawn.height > 0 && drawn.height <= place.height;
    };
    auto* comment = dynamic_cast<ui::Button*>(tile->viewNamed("commentButton"));
    ASSERT_NE(comment, nullptr);
    EXPECT_TRUE(drawnInside(*comment));
    EXPECT_TRUE(drawnInside(tile->praiseButton()));
    EXPECT_TRUE(drawnInside(tile->shareButton()));
    EXPECT_LE(comment->frame().maxX(), tile->commentLabel().frame().minX()) << "the count clear of its button";
    // A praise swaps the button's picture, so the fit has to be checked again for the new one.
    tile->showPraise();
    EXPECT_TRUE(drawnInside(tile->praiseButton()));
    tile->creatTimeLabel().setText("2026-11-03 14:35");
    const ui::Rect date = tile->creatTimeLabel().frame();
    // Offered 1000 points, the label reports the width its text wants. If that is no more than the
    // width it has, the date is not cut short.
    EXPECT_LE(tile->creatTimeLabel().sizeThatFits({1000, date.size.height}).width, date.size.width);
    EXPECT_LE(tile->cnameLabel().frame().maxX(), date.minX());
    EXPECT_LE(date.maxX(), tile->contentView().bounds().maxX());
}

}  // namespace works_lists_test
} // namespace dubbingtest
