// The work page against the fake school server: the record, its playable address and the dubber's row; the
// page's texts, stars and pictures; playing; another work picked; failures; praise and the share menu.
#include "DubbingScreenTest.h"

#include "dubbing/YCBestViewController.h"
#include "dubbing/YCFilmVoiceDetailVC.h"
#include "dubbing/YCLatestViewController.h"
#include "dubbing/YCRouterEvents.h"
#include "core/ReplyValue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Device.h"

namespace dubbingtest {
namespace work_page_test {

class WorkPageTest : public DubbingScreenTest {
protected:
    // A test that stops early at an ASSERT may leave a reply held back; releasing it here keeps
    // the server from ending with a request still waiting.
    ~WorkPageTest() override { server().releaseStalls(); }

    // The record's videoUrl differs on purpose from the address that answer() serves for the same
    // id, so a test can tell which of the two the page is using.
    json record(const std::string& id, int score = 87, const std::string& className = "三年级一班")
    {
        return {{"id", std::stoi(id)},
                {"cname", "电影" + id},
                {"userName", "韩梅梅"},
                {"className", className},
                {"createTime", "2026-11-01 08:00"},
                {"imgUrl", server().baseUrl() + "/covers/" + id + ".jpg"},
                {"videoUrl", "http://old.example/" + id + ".flv"},
                {"dubbingUserId", 900},
                {"dubbingInfoId", 500},
                {"score", score},
                {"praiseNum", 4},
                {"messageNum", 2}};
    }
    // Answers 86 with `record` for any id, 89 with the id's video address and 78 with `count` works.
    void answer(int count, std::function<json(const std::string&)> records = {})
    {
        // Without a builder of its own, a test gets the standard record for whatever id the page
        // asks for.
        if (!records)
            records = [this](const std::string& id) { return record(id); };
        // The handler keeps a copy of `records` after answer() has returned. Whatever that
        // callable captures by reference must therefore live as long as requests can still arrive,
        // or until the next answer() replaces it.
        server().setHandler("findDubbingRecordForPhone", [records](const schoolserver::SchoolServer::Request& request) {
            const std::string id = request.paras[0].get<std::string>();
            // The inner braces make a list of one record, the shape the page reads; an empty list
            // is treated as a failure.
            return schoolserver::SchoolServer::Reply{200, json({{"result", 1}, {"data", {records(id)}}}).dump()};
        });
        server().setHandler("dubbingTranscodingForPhone", [this](const schoolserver::SchoolServer::Request& request) {
            const std::string id = request.paras[0].get<std::string>();
            return schoolserver::SchoolServer::Reply{
                200, json({{"result", 1}, {"data", server().baseUrl() + "/videos/" + id + ".webm"}}).dump()};
        });
        reply("queryHisVoiceForPhone", {{"result", 1}, {"data", works(1, count)}});
    }
    std::shared_ptr<YCFilmVoiceDetailVC> open(const std::string& id)
    {
        auto page = std::make_shared<YCFilmVoiceDetailVC>();
        page->setId(id);
        show(page);
        settle(*page);
        return page;
    }
    // The page is at rest when it has a record, no request is running and the progress display is
    // gone. The record alone is not enough, as the address and the dubber's row are still to come.
    void settle(YCFilmVoiceDetailVC& page)
    {
        EXPECT_TRUE(waitFor([&] {
            return page.dataModel().has_value() && !page.requestIsProcessing() && driver().hud() == nullptr;
        }));
    }
    // Gives null both when nothing is presented and when something other than the player is, so
    // tests use it to check for either state.
    YCBestViewController* player()
    {
        return dynamic_cast<YCBestViewController*>(navigation->presentedViewController());
    }
};

TEST_F(WorkPageTest, LoadsTheRecordThenItsAddressAndTheDubbersWorksAndFillsThePage)
{
    answer(3);
    auto page = open("7");
    ASSERT_EQ(sent("findDubbingRecordForPhone").size(), 1u);
    EXPECT_EQ(sent("findDubbingRecordForPhone")[0].paras, json::array({"7"}));
    EXPECT_EQ(sent("dubbingTranscodingForPhone")[0].paras, json::array({"7"}));
    // The 900 is the record's dubbingUserId sent as text, so this request can only be made after
    // the record has arrived.
    EXPECT_EQ(sent("queryHisVoiceForPhone")[0].paras, json::array({"900", "parlora", "0"}));
    YCFilmVoiceDetailViews& views = page->views();
    EXPECT_EQ(views.headerView->titleLabel().text(), "电影7");
    EXPECT_EQ(views.filmNameLabel->text(), "电影7");
    EXPECT_EQ(views.commentCountLabel->text(), "2");
    EXPECT_EQ(views.praiseView->praiselabel().text(), "4");
    EXPECT_EQ(views.dubberLabel->text(), "韩梅梅  三年级一班");
    EXPECT_EQ(views.timeLabel->text(), "2026-11-01 08:00");
    // The address from the second request has replaced the one in the record.
    EXPECT_EQ(page->dataModel()->videoUrl, server().baseUrl() + "/videos/7.webm");
    EXPECT_TRUE(driver().runUntil([&] {
        // The record names "/covers/7.jpg", but the page asks for the "_big" picture. The server's
        // request list is searched because the picture is loaded on its own, after the page has
        // settled.
        for (const auto& request : server().requests())
            if (request.path == "/covers/7_big.jpg") return true;
        return false;
    })) << "the large film picture";
    // The message after << is evaluated only when the check fails, and then the list has an entry
    // for front() to return.
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

TEST_F(WorkPageTest, StarsAreWholeTenthsOfTheScoreAndABlankClassShowsTheNameAlone)
{
    // The score is cut down to whole tenths, not rounded: 87 gives 0.8, 59 gives 0.5 and 9 gives
    // no star at all. An empty class, one of blanks only and "无" all count as no class, so the
    // name stands without the two spaces.
    const struct {
        int score;
        double stars;
        const char* className;
        const char* dubber;
    } cases[] = {{87, 0.8, "三年级一班", "韩梅梅  三年级一班"},
                 {59, 0.5, "", "韩梅梅"},
                 {100, 1.0, " \t", "韩梅梅"},
                 {9, 0.0, "无", "韩梅梅"}};
    for (const auto& c : cases) {
        answer(0, [&](const std::string& id) { return record(id, c.score, c.className); });
        auto page = open("7");
        const ui::StarRatingView& stars = *page->views().starRatingView;
        // Compared as a share of the maximum, so the check does not depend on how many stars the
        // view has.
        EXPECT_DOUBLE_EQ(stars.rating() / stars.maximum(), c.stars) << c.score;
        EXPECT_FALSE(stars.isUserInteractionEnabled());
        EXPECT_EQ(page->views().dubberLabel->text(), c.dubber) << c.score;
        // Each case opens a page of its own, so the old one is removed before the next record is
        // set up.
        navigation->popViewController(false);
        driver().settle();
    }
}

TEST_F(WorkPageTest, TheFilmPictureFallsBackToTheWhiteFilmWithoutAnAddress)
{
    // A null entry here means the key is left out of the record altogether; the other three are
    // sent as they are. All four must count as having no address.
    for (const json& address : {json(), json(""), json(" \t"), json("无")}) {
        answer(0, [&](const std::string& id) {
            json made = record(id);
            if (address.is_null())
                made.erase("imgUrl");
            else
                made["imgUrl"] = address;
            return made;
        });
        auto page = open("7");
        ASSERT_TRUE(page->views().filmImageView->image()) << address;
        EXPECT_EQ(page->views().filmImageView->image()->name, "filewhite.png") << address;
        navigation->popViewController(false);
        driver().settle();
    }
}

TEST_F(WorkPageTest, TheDubbersRowShowsUpToSixTilesAndMoreFromSix)
{
    // The row stops at six tiles, and the more button appears as soon as there are six works, even
    // when all of them are shown. The page still keeps the whole list, so nine works give six
    // tiles and nine entries.
    const struct {
        int works;
        std::size_t tiles;
        bool more;
    } cases[] = {{0, 0, false}, {5, 5, false}, {6, 6, true}, {9, 6, true}};
    for (const auto& c : cases) {
        answer(c.works);
        auto page = open("7");
        YCFilmVoiceDetailViews& views = page->views();
        EXPECT_EQ(views.tiles.size(), c.tiles) << c.works;
        EXPECT_EQ(!views.moreButton->isHidden(), c.more) << c.works;
        EXPECT_EQ(page->sameVoiceArray().size(), static_cast<std::size_t>(c.works));
        if (c.tiles >= 2) {
            // A tile is 164 wide with a gap of 20, so the second starts at 184. Six tiles need 6 *
            // 164 + 5 * 20 = 1084 points to scroll through, as there is no gap after the last.
            EXPECT_EQ(views.tiles[1]->frame(), (ui::Rect{184, 0, 164, 160}));
            EXPECT_EQ(views.tiles[1]->filmNameLb().text(), "电影2");
            const double n = static_cast<double>(c.tiles);
            EXPECT_DOUBLE_EQ(views.moreScrollView->contentSize().width, n * 164 + (n - 1) * 20);
        }
        navigation->popViewController(false);
        driver().settle();
    }
}

TEST_F(WorkPageTest, TabletTilesAreLarger)
{
    // The device is changed before the page is made, because the page picks its layout and tile
    // size from it.
    ui::Device::use(ui::Device::tablet768x1024());
    answer(6);
    auto page = open("7");
    ASSERT_EQ(page->views().tiles.size(), 6u);
    // Tablet tiles are 280 wide with the same gap of 20, which puts the third at 2 * 300 = 600.
    EXPECT_EQ(page->views().tiles[2]->frame(), (ui::Rect{600, 0, 280, 230}));
    EXPECT_EQ(page->layoutName(), "YCFilmVoiceDetailVC_iPad");
    ui::Device::use(ui::Device::phone320x568());
}

TEST_F(WorkPageTest, PlayUsesTheRecordsAddressUntilTheVideoAddressArrives)
{
    answer(0);
    // The last flag holds the reply back until releaseStalls, which leaves time to press play
    // while the page knows only the record's address. The blank and the Chinese characters in the
    // name are there for the encoding check at the end.
    server().setReply("dubbingTranscodingForPhone",
                      {200, json({{"result", 1}, {"data", server().baseUrl() + "/videos/七 号.webm"}}).dump(), false, true});
    auto page = std::make_shared<YCFilmVoiceDetailVC>();
    page->setId("7");
    show(page);
    // Waits for the address request to be sent, not for the page to settle: with its reply held
    // back, that would not happen.
    ASSERT_TRUE(waitFor([&] { return page->dataModel().has_value() && !sent("dubbingTranscodingForPhone").empty(); }));
    page->playBtn_Pressed();
    driver().advance(0.5);
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(player()->moviePlayer()->url(), "http://old.example/7.flv");
    player()->backBtn_Pressed();
    driver().advance(0.5);
    ASSERT_EQ(player(), nullptr);

    server().releaseStalls();
    // The record is changed in place when the address arrives, so the new address is awaited
    // before the second play.
    ASSERT_TRUE(waitFor([&] { return page->dataModel()->videoUrl != "http://old.example/7.flv"; }));
    ASSERT_TRUE(driver().tap(*page->views().playButton));
    driver().advance(0.5);
    ASSERT_NE(player(), nullptr);
    // The address was served unencoded; what reaches the player has "七 号" as percent-encoded
    // UTF-8, with the blank as %20.
    EXPECT_EQ(player()->moviePlayer()->url(), server().baseUrl() + "/videos/%E4%B8%83%20%E5%8F%B7.webm");
}

TEST_F(WorkPageTest, ThePlayersFinishDismissesItAndRestoresThePlayPicture)
{
    answer(2);
    auto page = open("7");
    media().setMovie(server().baseUrl() + "/videos/7.webm", media::FakeMovie{0.5, 3.0, false});
    ASSERT_TRUE(driver().tap(*page->views().playButton));
    driver().advance(0.5);
    ASSERT_NE(player(), nullptr);
    // Puts a wrong picture on the button while the movie runs. Without this the check below would
    // also pass if the page never touched the button.
    page->views().playButton->setImage(ui::Image::named("yc_filemVoice_praised"));
    driver().advance(4);
    EXPECT_EQ(player(), nullptr) << "the end of the movie closes the player";
    ASSERT_TRUE(page->views().playButton->image(ui::Normal));
    EXPECT_EQ(page->views().playButton->image(ui::Normal)->name, "yc_filemVoice_play");
    // The page comes into view again when the player closes, and must not take that as a reason to
    // fetch the record a second time.
    EXPECT_EQ(sent("findDubbingRecordForPhone").size(), 1u) << "coming back does not reload";
}

TEST_F(WorkPageTest, RepliesArrivingWhileThePlayerCoversThePageAreLost)
{
    answer(0);
    reply("queryHisVoiceForPhone", {{"result", 1}, {"data", works(1, 6)}});
    // Replaces the plain answer set just above with one that is held back, so the works are still
    // on their way when the player opens.
    server().setReply("queryHisVoiceForPhone",
                      {200, json({{"result", 1}, {"data", works(1, 6)}}).dump(), false, true});
    auto page = std::make_shared<YCFilmVoiceDetailVC>();
    page->setId("7");
    show(page);
    ASSERT_TRUE(waitFor([&] { return page->dataModel().has_value() && !sent("queryHisVoiceForPhone").empty(); }));
    page->playBtn_Pressed();
    driver().advance(0.5);
    ASSERT_NE(player(), nullptr);
    // The reply is still held, yet the page no longer counts a request as running: being covered
    // has made it give the request up. That is why the works released next do not reach the row.
    EXPECT_FALSE(page->requestIsProcessing());
    server().releaseStalls();
    driver().advance(1);
    player()->backBtn_Pressed();
    driver().advance(1);
    EXPECT_TRUE(page->views().tiles.empty());
    // Coming back neither fills the row nor asks again, so the page stays without tiles until
    // another load.
    EXPECT_EQ(sent("queryHisVoiceForPhone").size(), 1u) << "not resent";
}

TEST_F(WorkPageTest, ATileOrAPickedWorkLoadsThatWork)
{
    answer(6);
    auto page = open("7");
    // The tiles come from works(1, 6), so the second tile is work 2.
    ASSERT_TRUE(driver().tap(*page->views().tiles[1]));
    settle(*page);
    EXPECT_EQ(page->workId(), "2");
    EXPECT_EQ(sent("findDubbingRecordForPhone").back().paras, json::array({"2"}));
    EXPECT_EQ(page->views().filmNameLabel->text(), "电影2");

    // The notification carries the id as a number, while the page keeps it as text.
    fnd::NotificationCenter::defaultCenter().post(YCFilmVoiceDetailVC::kSelectNotification, nullptr, {{"id", 12}});
    // The name on the page is awaited, because the record of work 2 is already there and its
    // presence says nothing about the new one.
    ASSERT_TRUE(waitFor([&] { return page->views().filmNameLabel->text() == "电影12"; }));
    EXPECT_EQ(page->workId(), "12");
}

TEST_F(WorkPageTest, AFailedOrEmptyRecordShowsTheFailureView)
{
    // A refusal, an empty list and a reply without data must all end the same way: hint, failure
    // view and no record.
    const json replies[] = {json{{"result", 0}}, json{{"result", 1}, {"data", json::array()}},
                            json{{"result", 1}}};
    for (const json& body : replies) {
        reply("findDubbingRecordForPhone", body);
        auto page = std::make_shared<YCFilmVoiceDetailVC>();
        page->setId("7");
        show(page);
        ASSERT_TRUE(waitFor([&] { return !page->requestIsProcessing() && driver().hud() == nullptr; })) << body;
        EXPECT_TRUE(hinted("数据加载失败，请检查网络")) << body;
        EXPECT_FALSE(page->views().nullView->isHidden()) << body;
        EXPECT_EQ(page->views().nullView->stateLabel().text(), "数据加载失败，请刷新");
        EXPECT_FALSE(page->dataModel().has_value());
        // The address is asked for only once there is a record, so over all three rounds no such
        // request may appear.
        EXPECT_TRUE(sent("dubbingTranscodingForPhone").empty()) << body;
        page->playBtn_Pressed();
        EXPECT_EQ(player(), nullptr) << "the buttons wait for a record";
        navigation->popViewController(false);
        driver().settle();
    }
    answer(1);
    auto page = std::make_shared<YCFilmVoiceDetailVC>();
    page->setId("7");
    // Comes after answer(1), whose handler for the record it replaces, while the other answers
    // stay. The second answer(1) brings the record back before the refresh button is tapped.
    fail("findDubbingRecordForPhone");
    show(page);
    ASSERT_TRUE(waitFor([&] { return !page->requestIsProcessing() && driver().hud() == nullptr; }));
    answer(1);
    ASSERT_TRUE(driver().tap(page->views().nullView->refreshButton()));
    settle(*page);
    EXPECT_TRUE(page->views().nullView->isHidden());
    EXPECT_EQ(page->views().filmNameLabel->text(), "电影7");
}

TEST_F(WorkPageTest, PraiseIsCountedRefusedForTodayOrFailed)
{
    answer(0);
    auto page = open("7");
    YCPraiseView& praise = *page->views().praiseView;
    reply("ifHasPraiseTodayForPhone", {{"result", 1}});
    ASSERT_TRUE(driver().tap(praise.praiseBtn()));
    // The praise view is switched off from the tap until the reply is in, so a second tap cannot
    // send another praise.
    EXPECT_FALSE(praise.isUserInteractionEnabled());
    ASSERT_TRUE(waitFor([&] { return praise.isUserInteractionEnabled(); }));
    // The pupil's id comes first, then the work's, both as text.
    EXPECT_EQ(sent("ifHasPraiseTodayForPhone")[0].paras, json::array({"42", "7"}));
    EXPECT_EQ(praise.praiselabel().text(), "5");
    // The count is raised in the record as well as in the label, from 4 to 5. It is read through
    // ReplyValue because the record keeps it as a JSON value.
    EXPECT_EQ(ReplyValue::integer({{"n", page->dataModel()->praiseNum}}, "n"), 5);

    // Result 2 means the pupil has already praised today, and 0 is an ordinary failure. In both
    // cases the count stays at 5 and the view can be tapped again.
    const struct {
        json body;
        const char* hint;
    } refusals[] = {{{{"result", 2}}, "你今天已经点过赞了"}, {{{"result", 0}}, "数据加载失败，请检查网络"}};
    for (const auto& refusal : refusals) {
        reply("ifHasPraiseTodayForPhone", refusal.body);
        ASSERT_TRUE(driver().tap(praise.praiseBtn()));
        ASSERT_TRUE(waitFor([&] { return hinted(refusal.hint); })) << refusal.body;
        EXPECT_TRUE(praise.isUserInteractionEnabled());
        EXPECT_EQ(praise.praiselabel().text(), "5");
    }
    fail("ifHasPraiseTodayForPhone");
    ASSERT_TRUE(driver().tap(praise.praiseBtn()));
    // The fourth request is this failing one, after one success and two refusals. Its number is
    // awaited along with the view being switched on, so that the wait cannot end on an earlier
    // request.
    ASSERT_TRUE(waitFor([&] { return sent("ifHasPraiseTodayForPhone").size() == 4 && praise.isUserInteractionEnabled(); }));
    EXPECT_EQ(praise.praiselabel().text(), "5");
}

TEST_F(WorkPageTest, TheShareMenuOpensOverTheButtonAndATapOnAnUntitledButtonOnlyClosesIt)
{
    answer(0);
    auto page = open("7");
    ui::Button& share = *page->views().shareButton;
    ASSERT_TRUE(driver().tap(share));
    // The button's frame is converted into the page's coordinates so that it can be compared with
    // the menu's frame.
    const ui::Rect button = share.convertRectTo(share.bounds(), &page->view());
    const ui::Rect menu = page->sharePopup().view().frame();
    // The menu's left edge lies 107 points left of the button's right edge, and its top overlaps
    // the button by 10. For a button from x 250 to 310, the menu starts at 203.
    EXPECT_DOUBLE_EQ(menu.origin.x, button.origin.x + button.size.width - 107);
    EXPECT_DOUBLE_EQ(menu.origin.y, button.origin.y + button.size.height - 10);
    EXPECT_EQ(page->sharePopup().view().voiceModel().realName, "韩梅梅");

    // While the menu is open the first tap elsewhere is used up by closing it, so the play button
    // does not react until it is tapped again.
    ASSERT_TRUE(driver().tap(*page->views().playButton));
    driver().advance(0.5);
    EXPECT_FALSE(page->sharePopup().isOpen());
    EXPECT_EQ(player(), nullptr) << "the tap only closed the menu";
    ASSERT_TRUE(driver().tap(*page->views().playButton));
    driver().advance(0.5);
    EXPECT_NE(player(), nullptr) << "the next tap plays";
}

TEST_F(WorkPageTest, TheListButtonsOpenTheDubbersAndTheSameFilmsWorks)
{
    answer(6);
    auto page = open("7");
    // Only the same film's list needs an answer here; the dubber's works were already set by
    // answer(6).
    reply("querySameVoiceForPhone", {{"result", 1}, {"data", works(20, 2)}});
    ASSERT_TRUE(driver().tap(*page->views().moreButton));
    driver().advance(0.5);
    auto* list = dynamic_cast<YCLatestViewController*>(navigation->topViewController());
    ASSERT_NE(list, nullptr);
    // The more button opens the dubber's works as type 1 and the second button the film's works as
    // type 0. Both use the same class, so the type and the title are what tell the two lists
    // apart.
    EXPECT_EQ(list->slices().worksType, 1);
    EXPECT_EQ(list->headerView().titleLabel().text(), "韩梅梅的配音作品");
    // The page has to be on top again before its other button can be tapped.
    navigation->popViewController(false);
    driver().settle();
    ASSERT_TRUE(driver().tap(*page->views().saveDubbingButton));
    driver().advance(0.5);
    list = dynamic_cast<YCLatestViewController*>(navigation->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->slices().worksType, 0);
    EXPECT_EQ(list->headerView().titleLabel().text(), "\"电影7\"的配音作品");
}

}  // namespace work_page_test
} // namespace dubbingtest
