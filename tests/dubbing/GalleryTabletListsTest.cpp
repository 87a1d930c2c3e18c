// The gallery's lists on a tablet: the menu's choice of screen, cards with medals and praise, the newest list's
// footer, the empty-list view above the collection and its own refresh event, and the title bar's buttons.
#include "DubbingScreenTest.h"

#include "dubbing/YCFilmVoiceDetailVC.h"
#include "dubbing/YCFilmVoiceViewController.h"
#include "dubbing/YCMostViewController_iPad.h"
#include "dubbing/YCMostViewiPadCell.h"
#include "dubbing/YCRouterEvents.h"
#include "support/HostScreenRendering.h"

#include <QImage>

namespace dubbingtest {
namespace gallery_tablet_lists_test {

// Runs the gallery's lists on a 768 by 1024 tablet, where works stand as cards in a collection
// view. The device is handed to the base fixture's constructor through these options, so it is
// chosen before a test builds a screen. Tests script the server, open a list by its kind or from
// the menu, wait for it to settle, then fetch a card or the footer by scrolling to it. Fetching
// therefore moves the list.
testsupport::ScreenEnvironment::Options galleryTabletOptions()
{
    testsupport::ScreenEnvironment::Options options;
    options.device = ui::Device::tablet768x1024();
    return options;
}

class GalleryTabletListsTest : public DubbingScreenTest {
protected:
    GalleryTabletListsTest() : DubbingScreenTest(galleryTabletOptions()) {}

    std::shared_ptr<YCMostViewController_iPad> open(int kind)
    {
        // The server's reply must be set before this call, since showing the list sends its first
        // request.
        auto list = show(std::make_shared<YCMostViewController_iPad>(kind));
        settleList(*list);
        return list;
    }
    void settleList(YCMostViewController_iPad& list)
    {
        EXPECT_TRUE(waitFor([&] { return !list.requestIsProcessing() && driver().hud() == nullptr; }));
    }
    YCMostViewiPadCell& card(YCMostViewController_iPad& list, int row)
    {
        // Two cards share a row and so an offset: fetching card 0 after card 1 does not move the
        // list.
        list.collectionView().setContentOffset({0, list.collectionView().frameForItem({0, row}).origin.y});
        driver().settle();
        auto* found = dynamic_cast<YCMostViewiPadCell*>(list.collectionView().cellForItem({0, row}));
        EXPECT_NE(found, nullptr) << row;
        return *found;
    }
    YCCustomFooterView& footer(YCMostViewController_iPad& list)
    {
        ui::CollectionView& collection = list.collectionView();
        // The footer stands after the last card, so the list goes to the end of its content first.
        // A list without records has no footer, and this helper must not be used on it.
        collection.setContentOffset({0, collection.contentSize().height - collection.bounds().size.height});
        driver().settle();
        EXPECT_NE(list.footerView(), nullptr);
        return *list.footerView();
    }
    bool nullViewAboveCollection(YCMostViewController_iPad& list)
    {
        const auto& subviews = list.view().subviews();
        // Later subviews are drawn above earlier ones, so the higher index is in front. An empty
        // view that is hidden or not among the subviews gives false: a missing one keeps index 0,
        // which is never greater.
        std::size_t nullAt = 0, collectionAt = 0;
        for (std::size_t i = 0; i < subviews.size(); ++i) {
            if (subviews[i].get() == &list.nullDataView()) nullAt = i;
            if (subviews[i].get() == &list.collectionView()) collectionAt = i;
        }
        return !list.nullDataView().isHidden() && nullAt > collectionAt;
    }
};

TEST_F(GalleryTabletListsTest, TheMenuOpensTheTabletListWithItsOwnTitleBar)
{
    auto menu = show(std::make_shared<YCFilmVoiceViewController>());
    // The menu row tapped below opens the kind that asks for the month's list, so this reply must
    // be ready before the tap.
    reply("dubbingDsListMonthForPhone", {{"result", 1}, {"data", works(1, 4)}});
    ASSERT_TRUE(driver().tap(*driver().findByName("yc_filemVoice_most")));
    driver().advance(0.5);
    auto* list = dynamic_cast<YCMostViewController_iPad*>(navigation->topViewController());
    ASSERT_NE(list, nullptr);
    settleList(*list);
    EXPECT_EQ(list->headerString(), "最热配音");
    EXPECT_EQ(list->titleLabel().text(), "最热配音");
    EXPECT_FALSE(list->segmentView().isHidden());
    EXPECT_EQ(list->numberOfItems(list->collectionView(), 0), 4);
    EXPECT_EQ(card(*list, 0).hotImageView().image()->name, "yc_filemVoice_gold0");
    EXPECT_EQ(card(*list, 3).hotImageView().image()->name, "yc_filemVoice_3");
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();

    ASSERT_TRUE(driver().tap(list->backButton()));
    driver().advance(0.5);
    // Compares the object, so back must return to the menu that opened the list and not to a new
    // one.
    EXPECT_EQ(navigation->topViewController(), menu.get());
}

TEST_F(GalleryTabletListsTest, TheNewestListsFooterOffersPagesUntilAShortOne)
{
    server().setHandler("dsListNewestPageForPhone", [this](const schoolserver::SchoolServer::Request& request) {
        const int page = std::stoi(request.paras[1].get<std::string>());
        // Page 1 is full and every other page has three records, so a single load ends the paging
        // with 10 + 3 = 13.
        const json data = page == 1 ? works(1, 10) : works(11, 3);
        return schoolserver::SchoolServer::Reply{200, json({{"result", 1}, {"data", data}}).dump()};
    });
    auto list = open(1);
    EXPECT_TRUE(card(*list, 0).hotImageView().isHidden()) << "no medal on the newest list";
    EXPECT_EQ(footer(*list).loadMoreBtn().title(ui::Normal), "加载更多");
    EXPECT_TRUE(footer(*list).loadMoreBtn().isEnabled());

    ASSERT_TRUE(driver().tap(footer(*list).loadMoreBtn()));
    settleList(*list);
    EXPECT_EQ(list->dataArray().size(), 13u);
    EXPECT_EQ(footer(*list).loadMoreBtn().title(ui::Normal), "没有更多了");
    // Unlike the phone's list, which still asks after a short page, the tablet switches the button
    // off.
    EXPECT_FALSE(footer(*list).loadMoreBtn().isEnabled());
    // Switched off, its title still reads: dark strokes on the faded pink, not faded white on pink.
    {
        ui::Button& button = footer(*list).loadMoreBtn();
        // A null target gives the rectangle in screen coordinates. The picture is drawn at twice
        // the size, so the position and size are doubled before the button is cut out.
        const ui::Rect box = button.convertRectTo(button.bounds(), nullptr);
        const QImage shot = testsupport::renderScreen(2).copy(
            static_cast<int>(box.minX() * 2), static_cast<int>(box.minY() * 2), static_cast<int>(box.width() * 2),
            static_cast<int>(box.height() * 2));
        int dark = 0;
        // Lightness runs from 0 to 255 and white is 255, so white strokes do not count below 110.
        // Asking for more than 100 dark pixels keeps a few stray ones from passing.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y).lightness() < 110) ++dark;
        EXPECT_GT(dark, 100) << "the title's strokes";
    }

    // Page 1 replaces the 13 cards and, being full, brings the button's first title back.
    ASSERT_TRUE(driver().tap(list->refreshButton()));
    settleList(*list);
    EXPECT_EQ(list->dataArray().size(), 10u) << "the refresh button asks for page 1 again";
    EXPECT_EQ(footer(*list).loadMoreBtn().title(ui::Normal), "加载更多");
}

TEST_F(GalleryTabletListsTest, TheEmptyListViewStandsAboveTheCollectionAndRefreshesByItsOwnEvent)
{
    reply("dsListNewestPageForPhone", {{"result", 1}, {"data", json::array()}});
    auto list = open(1);
    EXPECT_EQ(list->footerView(), nullptr) << "no footer without records";
    EXPECT_EQ(list->nullDataView().stateLabel().text(), "榜单为空!");
    EXPECT_FALSE(list->nullDataView().isHidden()) << "behind a transparent collection it still shows";

    // A failure raises the view above the collection, which puts its refresh button within reach
    // of a tap.
    fail("dsListNewestPageForPhone");
    list->refresh();
    settleList(*list);
    EXPECT_TRUE(nullViewAboveCollection(*list));
    EXPECT_EQ(list->nullDataView().stateLabel().text(), "数据加载失败，请刷新");

    reply("dsListNewestPageForPhone", {{"result", 1}, {"data", works(1, 2)}});
    // Sent by hand from the button under a name the list does not answer, so the count stays at 2:
    // the opening and the failed refresh. The half second gives a wrongly started request time to
    // be sent.
    list->nullDataView().refreshButton().routerEvent(kRouterEventConfirmNullEventNameRefresh, {});
    driver().advance(0.5);
    EXPECT_EQ(sent("dsListNewestPageForPhone").size(), 2u) << "the phone's refresh event is not the tablet's";
    ASSERT_TRUE(driver().tap(list->nullDataView().refreshButton()));
    settleList(*list);
    EXPECT_EQ(sent("dsListNewestPageForPhone").size(), 3u);
    EXPECT_TRUE(list->nullDataView().isHidden());
    EXPECT_EQ(list->dataArray().size(), 2u);
}

TEST_F(GalleryTabletListsTest, CardsPraiseShareAndOpenTheWorkPage)
{
    reply("dubbingDsListBestForPhone", {{"result", 1}, {"data", works(1, 5)}});
    auto list = open(2);
    YCMostViewiPadCell& second = card(*list, 1);
    EXPECT_EQ(second.praiseiPadView().praiseBtn().image(ui::Normal)->name, "yc_filemVoice_unpraised");
    reply("ifHasPraiseTodayForPhone", {{"result", 1}});
    ASSERT_TRUE(driver().tap(second.praiseiPadView().praiseBtn()));
    ASSERT_TRUE(waitFor([&] { return second.praiseiPadView().isUserInteractionEnabled(); }));
    EXPECT_EQ(second.praiseiPadView().praiselabel().text(), "4");
    EXPECT_EQ(list->dataArray()[1].praiseNum, 4);

    ASSERT_TRUE(driver().tap(second.shareButton()));
    EXPECT_TRUE(list->sharePopup().isOpen());
    // The tap lands on another card than the one whose menu is open, and it still only closes the
    // menu.
    ASSERT_TRUE(driver().tap(card(*list, 0).moveImageView()));
    driver().advance(0.5);
    EXPECT_FALSE(list->sharePopup().isOpen());
    EXPECT_EQ(navigation->topViewController(), list.get()) << "with the menu open a cover tap only closes it";

    ASSERT_TRUE(driver().tap(card(*list, 2).commentButton()));
    driver().advance(0.5);
    auto* page = dynamic_cast<YCFilmVoiceDetailVC*>(navigation->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->workId(), "3");
}

TEST_F(GalleryTabletListsTest, TheCardsStandTwoToARowCentredOnTheScreen)
{
    reply("dsListNewestPageForPhone", {{"result", 1}, {"data", works(1, 3)}});
    reply("dubbingDsListBestForPhone", {{"result", 1}, {"data", works(1, 3)}});
    for (int kind : {1, 2}) {
        auto list = open(kind);
        ui::CollectionView& collection = list->collectionView();
        const ui::Rect left = collection.frameForItem({0, 0}), right = collection.frameForItem({0, 1});
        EXPECT_EQ(left.origin.y, right.origin.y) << kind;
        // Equal margins mean the pair is centred, with half a point allowed for rounding.
        EXPECT_NEAR(left.minX(), collection.bounds().size.width - right.maxX(), 0.5) << kind << ": as wide on both sides";
        EXPECT_GT(collection.frameForItem({0, 2}).origin.y, left.maxY()) << kind << ": the third starts a row";
        // The odd card out stays in the left column and is not centred.
        EXPECT_EQ(collection.frameForItem({0, 2}).minX(), left.minX()) << kind;
    }
}

}  // namespace gallery_tablet_lists_test
}  // namespace dubbingtest
