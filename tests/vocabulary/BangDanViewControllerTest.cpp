// The leaderboards: paging of best scores, the masters' sections, rows, bars and the option panels.
#include "VocabularyScreenTest.h"

#include "vocabulary/BangDanCell.h"

namespace vocabularytest {
namespace bang_dan_view_controller_test {

// Drives the leaderboard screen against a scripted school server and checks its rows, sections,
// selectors and paging. Made-up entries go into a request handler that picks its answer by type
// one and page; the board is then shown, and the test goes on once the HUD has gone. Opening
// already asks for a page, so the handler has to be set first. Requests add up within a test, even
// when a new handler replaces the old one, and are read back as type one, type two and page
// joined: "021" is type 0, type 2, page 1.
json entry(const std::string& userId, const std::string& name, const json& value, int order = 1)
{
    return {{"userId", userId}, {"userName", name}, {"order", std::to_string(order)}, {"exerciseCount", value}};
}

// Ranks run on from `first` while values fall by 10: scores(11, 3, 200) gives P11, P12 and P13
// with 200, 190 and 180 and the ids 2011 to 2013, so two pages built this way share no entry.
json scores(int first, int count, int top)
{
    json page = json::array();
    for (int i = 0; i < count; ++i)
        page.push_back(entry(std::to_string(2000 + first + i), "P" + std::to_string(first + i), std::to_string(top - i * 10),
                             first + i));
    return page;
}

class BangDanViewControllerTest : public VocabularyScreenTest {
protected:
    // Answers the board request by its type one and page.
    void answerBoards(json masters, std::vector<json> pages, int failingPage = 0)
    {
        // The lambda captures by copy because it runs long after this call has returned and its
        // arguments are gone.
        server().setHandler("getWordRankingMess", [=](const schoolserver::SchoolServer::Request& request) {
            const std::string type = request.paras[2].get<std::string>(), pageText = request.paras[4].get<std::string>();
            if (type == "1") return schoolserver::SchoolServer::Reply{200, masters.dump()};
            const std::size_t page = std::stoul(pageText);
            // Pages are asked from 1, so the default failingPage of 0 lets them all succeed.
            if (static_cast<int>(page) == failingPage) return schoolserver::SchoolServer::Reply{500, "down"};
            // Page n is pages[n - 1]; a page past the last one is an empty array, which is how the
            // board learns that paging has ended.
            return schoolserver::SchoolServer::Reply{200, page <= pages.size() ? pages[page - 1].dump() : "[]"};
        });
    }

    std::shared_ptr<BangDanViewController> openBoard()
    {
        auto board = show(std::make_shared<BangDanViewController>());
        EXPECT_TRUE(waitFor([&] { return driver().hud() == nullptr; }));
        return board;
    }

    std::vector<std::string> boardRequests()
    {
        std::vector<std::string> list;
        for (const auto& request : sent("getWordRankingMess"))
            list.push_back(request.paras[2].get<std::string>() + request.paras[3].get<std::string>() +
                           request.paras[4].get<std::string>());
        return list;
    }

    BangDanCell& cell(BangDanViewController& board, int section, int row)
    {
        // The cell is kept in `cells` because only a reference is returned; without that owner it
        // could die at the end of this call. A row of another cell class makes the reference cast
        // throw.
        cells.push_back(board.cellForRow(board.tableView(), {section, row}));
        return dynamic_cast<BangDanCell&>(*cells.back());
    }

    // Opens the panel by its selector, then taps the option by its text. A failed ASSERT leaves
    // only this helper, so the calling test still runs on.
    void choose(ui::Button& selector, const std::string& option)
    {
        ASSERT_TRUE(driver().tap(selector));
        ASSERT_TRUE(driver().tap(option));
        ASSERT_TRUE(waitFor([&] { return driver().hud() == nullptr; }));
    }

    std::vector<std::shared_ptr<ui::TableViewCell>> cells;
};

TEST_F(BangDanViewControllerTest, BestScoresPageUntilAnEmptyPageAndAFailedPageIsAskedAgain)
{
    answerBoards(json::array(), {scores(1, 10, 300), scores(11, 3, 200)}, 0);
    auto board = openBoard();
    EXPECT_EQ(sent("getWordRankingMess")[0].paras, json::array({"42", "parlora", "0", "2", "1"}));
    EXPECT_EQ(board->typeOne().title(ui::Normal), "单次最高分");
    EXPECT_EQ(board->typeTwo().title(ui::Normal), "所有人");
    EXPECT_EQ(board->tableView().numberOfRows(0), 10);

    // The wait is for 13 entries, 10 of page 1 and 3 of page 2, so it passes only if the new page
    // is appended and does not replace the first.
    board->loadData();
    ASSERT_TRUE(waitFor([&] { return board->board().rankArray().size() == 13; }));
    EXPECT_EQ(board->tableView().numberOfRows(0), 13) << "page 2 below page 1";
    EXPECT_EQ(cell(*board, 0, 12).nickName().text(), "P13");

    // The same two pages, but now the third request is refused with a 500, which must not be taken
    // for the end of the board.
    answerBoards(json::array(), {scores(1, 10, 300), scores(11, 3, 200)}, 3);
    board->loadData();
    ASSERT_TRUE(waitFor([&] { return driver().topAlert() != nullptr; }));
    EXPECT_EQ(alertMessage(), "获取榜单请求失败");
    driver().pressAlertButton(0);
    EXPECT_TRUE(board->isPaging());
    EXPECT_EQ(board->tableView().numberOfRows(0), 13) << "the entries stay";

    // With the fault gone, page 3 is past the two pages and comes back empty. The page number must
    // not have moved on after the failure, hence "023" twice in the list below.
    answerBoards(json::array(), {scores(1, 10, 300), scores(11, 3, 200)}, 0);
    board->loadData();
    ASSERT_TRUE(waitFor([&] { return !board->isPaging(); }));
    EXPECT_EQ(boardRequests(), (std::vector<std::string>{"021", "022", "023", "023"})) << "the failed page again";
    EXPECT_TRUE(board->loadMoreView().isHidden());
    board->loadData();
    // Gives a request that should not exist the time to show up before the count is taken.
    driver().settle();
    EXPECT_EQ(boardRequests().size(), 4u) << "paging has ended";
    EXPECT_EQ(driver().findByName("noData"), nullptr);
}

TEST_F(BangDanViewControllerTest, RowsShowCrownsValuesAndBarsAgainstTheLeader)
{
    // Values come as a string, as a number and as text without a number; all three must give a
    // label and a bar.
    answerBoards(json::array(), {json::array({entry("1", "A", "300", 1), entry("2", "B", 150, 2), entry("3", "C", "无记录", 3)})});
    auto board = openBoard();
    BangDanCell& first = cell(*board, 0, 0);
    EXPECT_TRUE(first.isNo1());
    EXPECT_FALSE(first.crown().isHidden());
    EXPECT_EQ(first.order().text(), "");
    EXPECT_EQ(first.score().text(), "300分");
    EXPECT_DOUBLE_EQ(first.percentBg().frame().size.width, 276);
    BangDanCell& second = cell(*board, 0, 1);
    EXPECT_FALSE(second.isNo1());
    EXPECT_TRUE(second.crown().isHidden());
    EXPECT_EQ(second.order().text(), "2");
    EXPECT_EQ(second.score().text(), "150分");
    // 276 * 150 / 300 = 138: the bar is the row's share of the first row's value.
    EXPECT_DOUBLE_EQ(second.percentBg().frame().size.width, 138) << "half the leader, half the width";
    BangDanCell& third = cell(*board, 0, 2);
    EXPECT_EQ(third.score().text(), "无记录");
    EXPECT_DOUBLE_EQ(third.percentBg().frame().size.width, 0);
    EXPECT_EQ(third.nickName().text(), "C");

    // The leader's 0 would be the divisor of each bar, so even the second row's 5 must give a
    // width of 0.
    answerBoards(json::array(), {json::array({entry("1", "A", "0"), entry("2", "B", "5")})});
    choose(board->typeTwo(), "按年级");
    EXPECT_EQ(boardRequests().back(), "011");
    EXPECT_DOUBLE_EQ(cell(*board, 0, 0).percentBg().frame().size.width, 0) << "a leader of 0 gives no bars";
    EXPECT_DOUBLE_EQ(cell(*board, 0, 1).percentBg().frame().size.width, 0);
    // front() is evaluated only when the expectation fails, so the empty list is not read on
    // success.
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

TEST_F(BangDanViewControllerTest, TheMastersFallIntoTheSchoolsAndTheGradesSections)
{
    // Twelve masters make two halves of six: the first half belongs to the school, the second to
    // the grade. An empty user id marks a place nobody holds, and such entries get no row.
    json lastEmpty = json::array(), firstEmpty = json::array();
    for (int i = 0; i < 12; ++i) {
        lastEmpty.push_back(entry(i >= 9 ? "" : std::to_string(100 + i), "M" + std::to_string(i), std::to_string(900 - i)));
        firstEmpty.push_back(entry(i < 6 ? "" : std::to_string(100 + i), "M" + std::to_string(i), std::to_string(900 - i)));
    }
    struct Case {
        json reply;
        std::vector<std::string> titles;
        std::vector<int> rows;
        std::string firstOfLast;
    };
    // With the last three ids empty the sections have 6 and 3 rows; with the first six empty the
    // school's section goes altogether and the grade's moves up to index 0. In both, the grade's
    // section starts with M6.
    const Case cases[] = {
        {lastEmpty, {" 校词汇达人", " 年级词汇达人"}, {6, 3}, "M6"},
        {firstEmpty, {" 年级词汇达人"}, {6}, "M6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles.size());
        // Both cases run on one server, so the requests of the case before are dropped first.
        server().clearRequests();
        answerBoards(c.reply, {scores(1, 3, 300)});
        auto board = openBoard();
        choose(board->typeOne(), "词汇达人");
        EXPECT_EQ(boardRequests().back(), "121");
        ASSERT_EQ(board->tableView().numberOfSections(), static_cast<int>(c.titles.size()));
        for (std::size_t s = 0; s < c.titles.size(); ++s) {
            EXPECT_EQ(board->titleForHeader(board->tableView(), static_cast<int>(s)), c.titles[s]);
            EXPECT_EQ(board->tableView().numberOfRows(static_cast<int>(s)), c.rows[s]);
            EXPECT_TRUE(cell(*board, static_cast<int>(s), 0).isNo1()) << "a crown on each section's first row";
        }
        const int last = static_cast<int>(c.titles.size()) - 1;
        EXPECT_EQ(cell(*board, last, 0).nickName().text(), c.firstOfLast);
        // M6 has the value 900 - 6 = 894, shown with the masters' unit and not with that of the
        // scores.
        EXPECT_EQ(cell(*board, last, 0).score().text(), "894个");
        EXPECT_TRUE(board->typeTwo().isHidden());
        EXPECT_TRUE(board->typeTwoIcon().isHidden());
        EXPECT_TRUE(board->loadMoreView().isHidden());

        // Going back must bring back what the masters' board hid, and ask for page 1 with the type
        // two chosen before.
        choose(board->typeOne(), "单次最高分");
        EXPECT_EQ(boardRequests().back(), "021") << "the earlier type two";
        EXPECT_FALSE(board->typeTwo().isHidden());
        EXPECT_FALSE(board->typeTwoIcon().isHidden());
        EXPECT_FALSE(board->loadMoreView().isHidden());
        EXPECT_EQ(board->loadMoreView().titleLabel().text(), "上拉加载新一页...");
        EXPECT_EQ(board->tableView().numberOfRows(0), 3);
    }
}

TEST_F(BangDanViewControllerTest, AnEmptyBoardShowsNoDataAndTheOverlayClosesOnATapOutside)
{
    // No pages at all, so page 1 is already past the end and is answered with an empty array.
    answerBoards(json::array(), {});
    auto board = openBoard();
    EXPECT_NE(driver().findByName("noData"), nullptr);
    EXPECT_NE(driver().findByText("暂无数据"), nullptr);
    EXPECT_TRUE(board->tableView().isHidden());

    ASSERT_TRUE(driver().tap(board->typeTwo()));
    ASSERT_NE(board->overlay(), nullptr);
    EXPECT_EQ(board->typeTwoIcon().image(ui::Normal)->name, "up-small");
    // The point lies outside the option panel. The tap closes the overlay without a choice, so the
    // request count stays at the one made on opening.
    ASSERT_TRUE(driver().tapAt({20, 400}));
    EXPECT_EQ(board->overlay(), nullptr);
    EXPECT_EQ(board->typeTwoIcon().image(ui::Normal)->name, "down-small");
    EXPECT_EQ(boardRequests().size(), 1u);
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

}  // namespace bang_dan_view_controller_test
} // namespace vocabularytest
