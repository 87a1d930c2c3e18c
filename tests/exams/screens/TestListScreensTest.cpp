// The exam-book list and the paper list: requests by segment, kept lists, the download road with its taps and
// hints, opening, confirming and leaving.
#include "../PaperFixtures.h"

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/request/RequestManager.h"
#include "exams/YCConfirmTestView.h"
#include "exams/YCDataInfo.h"
#include "exams/YCListeningTestViewController.h"
#include "exams/YCListeningViewController.h"
#include "exams/YCSpokenViewController.h"
#include "exams/YCPaperListTableViewCell.h"
#include "exams/YCPaperListViewController.h"
#include "exams/YCTestListViewController.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Hint.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "support/ScreenTest.h"
#include "support/WaitFor.h"

#include <fstream>

namespace test_list_screens_test {

namespace fs = std::filesystem;
using Reply = schoolserver::SchoolServer::Reply;

// Each test runs against a local school server that the helpers fill with books, papers and
// packages. Replies are set before the screen that asks for them is shown. `papers` is the list
// that row, tapRow and tapDownload act on, so showPapers or an assignment has to come first.
class ExamScreensTest : public testsupport::ScreenTest {
protected:
    ExamScreensTest()
    {
        // The network counts as reachable whatever the machine's real state; a test that wants it
        // down changes the answer itself.
        net::Reachability::setFixedAnswer(true);
        AppInfo& info = *DataSource::sharedDataSource()->appInfo();
        // Requests are directed to the test's own server, and the user id 42 is the pupil under
        // whom answered lists are kept.
        info.schoolUrl = server().baseUrl();
        info.domainId = "parlora";
        info.userName = "pupil";
        info.userId = 42;
    }
    ~ExamScreensTest() override
    {
        // These objects are shared by the whole process, so they are released to keep one test's
        // pupil and server address out of the next. The fixed network answer is lifted for the
        // same reason.
        RequestManager::releaseInstance();
        DataSource::releaseInstance();
        net::Reachability::setFixedAnswer(std::nullopt);
    }

    // The parameters of each request for one action, as JSON text in the order the server holds
    // them, so tests can check both how often and with what a list was asked for.
    std::vector<std::string> paras(const std::string& action)
    {
        std::vector<std::string> all;
        for (const auto& request : server().requests())
            if (request.action == action) all.push_back(request.paras.dump());
        return all;
    }
    std::size_t count(const std::string& action) { return paras(action).size(); }

    void serveBooks(const std::string& prefix)
    {
        server().setHandler("getExamBookList", [prefix](const schoolserver::SchoolServer::Request& request) {
            // The quotes are part of the search: a parameter "2" selects type 2, while a 42 inside
            // the parameters does not match. The type goes into the names, so "Book" gives
            // "Book2a" and "Book2b" or "Book1a" and "Book1b", and a test can tell from the screen
            // which request was answered.
            const std::string type = request.paras.dump().find("\"2\"") != std::string::npos ? "2" : "1";
            nlohmann::json books = nlohmann::json::array({{{"bookId", 61}, {"bookName", prefix + type + "a"}},
                                                          {{"bookId", 62}, {"bookName", prefix + type + "b"}}});
            return Reply{200, nlohmann::json{{"status", 0}, {"examBookList", books}}.dump()};
        });
    }

    // Papers "p1".."pN" (names given) in book 61; packages served under /pkg/<id>.zip.
    void servePapers(const std::vector<std::pair<std::string, std::string>>& papers)
    {
        nlohmann::json list = nlohmann::json::array();
        // The homework id is built from the paper's id, so 3101 comes with "h3101", which is later
        // looked for in the shared data.
        for (const auto& [id, name] : papers) list.push_back({{"examId", id}, {"examName", name}, {"homeWorkId", "h" + id}});
        server().setReply("getExamList", {200, nlohmann::json{{"status", 0}, {"bookId", 61}, {"examList", list}}.dump()});
        // Copied into the handler because the handler answers long after this function has
        // returned.
        const std::string base = server().baseUrl();
        server().setHandler("getExamUrl", [base](const schoolserver::SchoolServer::Request& request) {
            const std::string text = request.paras.dump();
            // Takes the last quoted value that follows a comma. For a text ending in ,"3101"] the
            // search stops at the comma, two characters on begins 3101"], and cutting at the next
            // quote leaves 3101. The paper's id therefore has to be the last such value in the
            // parameters.
            std::string id = text.substr(text.rfind(",\"") + 2);
            id = id.substr(0, id.find('"'));
            return Reply{200, nlohmann::json{{"status", 0}, {"examUrl", base + "/pkg/" + id + ".zip"}}.dump()};
        });
    }
    // The caller sets the manner of the answer in `reply`, such as stalling or closing early; the
    // content is filled in here from the recipe.
    void servePackage(const std::string& id, const paperfixtures::Json& recipe, Reply reply = {})
    {
        // Built outside the documents folder, because a zip lying there under the paper's id
        // counts as already downloaded.
        const fs::path zip = home() / "fixture" / (id + ".zip");
        fs::create_directories(zip.parent_path());
        paperfixtures::writePaper(recipe, zip);
        std::ifstream in(zip, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A cut body is an answer that announces more than it sends; a file answer is served whole.
        if (reply.closeEarly) {
            reply.body = bytes;
            reply.contentType = "application/zip";
        } else {
            reply.file = std::make_shared<const std::string>(std::move(bytes));
        }
        server().setFile("/pkg/" + id + ".zip", reply);
    }

    std::shared_ptr<YCPaperListViewController> showPapers(YCPaperListViewController::Parameter parameter)
    {
        papers = std::make_shared<YCPaperListViewController>();
        papers->setParameter(std::move(parameter));
        navigation = driver().showInNavigation(papers);
        // ASSERT cannot be used in a function that returns a value, so a list that never arrives
        // is reported here and the test goes on.
        EXPECT_TRUE(driver().runUntil([&] { return papers->papersArray().size() > 0; }));
        driver().settle();
        return papers;
    }
    YCPaperListTableViewCell& row(int index)
    {
        auto* cell = dynamic_cast<YCPaperListTableViewCell*>(papers->tableView().cellForRow({0, index}));
        EXPECT_NE(cell, nullptr);
        return *cell;
    }
    // Selects the row itself, which opens a paper, as opposed to tapDownload, which presses the
    // button inside the row.
    void tapRow(int index)
    {
        papers->tableView().userSelect({0, index});
        driver().settle();
    }
    void tapDownload(int index)
    {
        driver().tap(row(index).downloadBtn());
        driver().settle();
    }
    static fs::path documents() { return fnd::StorageFolders::documents(); }
    // Searches the hints given so far, including those no longer on the screen. A text from an
    // earlier step still matches, so waiting for a second showing of the same text needs a count
    // instead.
    bool hinted(const std::string& text)
    {
        const auto& hints = driver().hints();
        return std::find(hints.begin(), hints.end(), text) != hints.end();
    }

    std::shared_ptr<YCPaperListViewController> papers;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(ExamScreensTest, TheSegmentChoosesTheExamTypeAndAFailedRequestShowsTheListKeptForThatPupilAndType)
{
    serveBooks("Book");
    auto books = std::make_shared<YCTestListViewController>("YCTestListViewController");
    driver().showInNavigation(books);
    ASSERT_TRUE(driver().runUntil([&] { return books->groupList().size() == 2; }));
    // The list asks for type 2 with no segment chosen, so the left segment stands for "2" and the
    // right one for "1".
    EXPECT_EQ(books->getParameter().at("examType"), "2");
    driver().selectSegment(books->segementControl(), 1);
    // The size is already 2 from the first answer, so it is the first book's name that shows the
    // new list has arrived.
    ASSERT_TRUE(driver().runUntil([&] { return books->groupList().size() == 2 && books->groupList()[0].value("bookName", "") == "Book1a"; }));
    auto* first = books->tableView().cellForRow({0, 1});
    ASSERT_NE(first, nullptr);
    EXPECT_NE(driver().findByText("Book1b"), nullptr);
    const auto asked = paras("getExamBookList");
    ASSERT_EQ(asked.size(), 2u);
    // Two requests and no more: one on showing the screen and one for the change of segment.
    EXPECT_NE(asked[0].find("\"2\""), std::string::npos);
    EXPECT_NE(asked[1].find("\"1\""), std::string::npos);

    server().setReply("getExamBookList", {500, ""});
    // The server now fails, so what appears must be the type 2 list kept from the first answer.
    // The request count shows that the server was asked before the kept list was used.
    driver().selectSegment(books->segementControl(), 0);
    ASSERT_TRUE(driver().runUntil([&] { return count("getExamBookList") == 3 && books->groupList().size() == 2 &&
                                           books->groupList()[0].value("bookName", "") == "Book2a"; }));

    // Another pupil on the same device: the type 1 list was kept for 42, so a failed request for
    // 43 leaves the screen empty.
    DataSource::sharedDataSource()->appInfo()->userId = 43;
    driver().selectSegment(books->segementControl(), 1);
    ASSERT_TRUE(driver().runUntil([&] { return count("getExamBookList") == 4 && books->groupList().empty(); }));

    // A tap on a book opens its paper list with the book's parameter and name.
    server().setReply("getExamBookList", {200, R"({"status":0,"examBookList":[{"bookId":61,"bookName":"三年级听力"}]})"});
    driver().selectSegment(books->segementControl(), 0);
    ASSERT_TRUE(driver().runUntil([&] { return books->groupList().size() == 1; }));
    // Served before the tap, because opening the paper list asks for its papers at once.
    servePapers({{"3101", "Unit 1"}});
    books->tableView().userSelect({0, 0});
    driver().settle();
    auto* list = dynamic_cast<YCPaperListViewController*>(driver().topController());
    ASSERT_NE(list, nullptr);
    // The server sent the book's id as a number, while the paper list's parameter holds it as
    // text.
    EXPECT_EQ(list->parameter().at("bookId"), "61");
    EXPECT_EQ(list->parameter().at("examType"), "2");
    EXPECT_EQ(list->parameter().at("fromPage"), "Test");
    EXPECT_EQ(YCDataInfo::sharedDataInfo().currentBookName, "三年级听力");
}

TEST_F(ExamScreensTest, DownloadTapsFollowTheRulesAndACompletedPackageOpensIntoTheConfirmDialog)
{
    // An "@" in a paper's name is shown as an apostrophe, while the shared data keeps the name as
    // it was sent.
    servePapers({{"3101", "It@s me"}, {"3102", "Second"}});
    Reply throttled;
    // The server holds back the package until releaseStalls, which keeps the download running
    // while the taps below try its rules.
    throttled.stall = true;
    servePackage("3101", paperfixtures::listeningPaper(), throttled);
    showPapers({{"examType", "1"}, {"bookId", "61"}, {"fromPage", "Test"}});
    EXPECT_EQ(row(0).paperTitlelabel().text(), "It's me");

    // A tap on a row whose package is not here only hints that it has to be downloaded first.
    tapRow(1);
    EXPECT_TRUE(hinted("请先下载哦~"));

    tapDownload(0);
    EXPECT_TRUE(hinted("开始下载"));
    ASSERT_TRUE(driver().runUntil([&] { return papers->isDownloading(); }));
    EXPECT_EQ(count("getExamUrl"), 1u);
    // One download runs at a time: another row's button is answered with a request to wait, and so
    // is a tap on the downloading row itself.
    tapDownload(1);
    EXPECT_TRUE(hinted("请等待当前下载完成"));
    tapRow(0);
    EXPECT_TRUE(hinted("请等待下载完成"));

    // Leaving during the download asks first.
    papers->YCTitleViewBackButtonClick();
    ASSERT_NE(driver().topAlert(), nullptr);
    EXPECT_EQ(driver().topAlert()->message(), "试卷正在下载，离开本页将导致下载终止。 确认离开？");
    // Button 0 stays on the page: the download goes on and completes below.
    driver().pressAlertButton(0);

    // The list, the address and the package make three requests. Waiting for the third makes sure
    // the package's answer is there to be released.
    ASSERT_TRUE(server().waitForRequests(3, testsupport::kPatience));
    server().releaseStalls();
    ASSERT_TRUE(driver().runUntil([&] { return !papers->isDownloading(); }));
    EXPECT_TRUE(fs::exists(documents() / "3101.zip"));
    // The ".part" file holds the download while it is under way and has to be gone once the zip
    // stands under its final name.
    EXPECT_FALSE(fs::exists(documents() / "3101.zip.part"));
    EXPECT_EQ(papers->alertForProgress(), 1);
    // A row's download button is named after its paper: the downloaded one's is disabled, the other's is not.
    for (const auto& [name, enabled] : {std::pair{"downloadBtn It's me", false}, std::pair{"downloadBtn Second", true}}) {
        const auto* button = dynamic_cast<const ui::Control*>(driver().findByName(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->isEnabled(), enabled) << name;
    }

    // The first tap on a downloaded paper unpacks the zip into a folder named after the paper's id
    // and then asks whether to begin.
    tapRow(0);
    EXPECT_TRUE(papers->isConfirmShown());
    EXPECT_TRUE(fs::is_directory(documents() / "3101"));
    EXPECT_NE(driver().findByText("是否进入考试"), nullptr);
    driver().tap(papers->confirmTestView().doneButton());
    driver().settle();
    // The exam type "1" in the parameter leads to the earphone check; type "2" leads to the
    // microphone check instead.
    auto* check = dynamic_cast<YCListeningViewController*>(driver().topController());
    ASSERT_NE(check, nullptr);
    // The parameter held no otherHomeworkId, and the text "(null)" stands in for it here and in
    // the player.
    EXPECT_EQ(check->otherHomeworkId(), "(null)");
    EXPECT_EQ(YCDataInfo::sharedDataInfo().currentExamId, "3101");
    EXPECT_EQ(YCDataInfo::sharedDataInfo().currentPaperName, "It@s me");
    EXPECT_EQ(YCDataInfo::sharedDataInfo().currentHomeWorkId, "h3101");

    // Confirmed before any play, the earphone check hands the same text on to the player.
    driver().tap(check->confirmBtn());
    driver().settle();
    auto* player = dynamic_cast<YCListeningTestViewController*>(driver().topController());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->otherHomeworkId(), "(null)");
    EXPECT_EQ(player->examId(), "3101");
}

// "开始下载" lives only as long as its download: a package that arrives within the hint's time takes it off the
// screen, and the question "是否进入考试" that a tap brings right after has nothing over it. A download that
// fails or is cancelled takes it away as well.
TEST_F(ExamScreensTest, TheStartHintGivesWayWhenTheDownloadEndsAndToTheConfirmDialog)
{
    servePapers({{"3101", "Quick"}, {"3102", "Cut"}});
    servePackage("3101", paperfixtures::listeningPaper());
    Reply cut;
    cut.closeEarly = true;
    // The second package breaks off before its announced length, so its download ends in failure.
    servePackage("3102", paperfixtures::listeningPaper(), cut);
    showPapers({{"examType", "1"}, {"bookId", "61"}, {"fromPage", "Test"}});
    // Asks for the hints visible now. hinted() would not do here, since it also finds a hint that
    // has already left the screen.
    const auto startHintShown = [] {
        for (const ui::Hint* hint : ui::Hint::visibleHints())
            if (hint->text() == "开始下载") return true;
        return false;
    };

    tapDownload(0);
    EXPECT_TRUE(startHintShown());
    // The zip under its final name marks the end of the download, and the hint must be gone by
    // that moment.
    ASSERT_TRUE(driver().runUntil([&] { return fs::exists(documents() / "3101.zip"); }, 10));
    EXPECT_FALSE(startHintShown()) << "the download has ended";
    tapRow(0);
    ASSERT_TRUE(papers->isConfirmShown());
    EXPECT_TRUE(ui::Hint::visibleHints().empty()) << "nothing over the question";
    // The question is closed first so that the second row can be tapped.
    driver().tap(papers->confirmTestView().cancelButton());
    driver().settle();

    tapDownload(1);
    EXPECT_TRUE(startHintShown());
    // The failure brings a hint of its own, so the check looks for the start hint's text and not
    // for an empty screen.
    ASSERT_TRUE(driver().runUntil([&] { return hinted("请求超时,请重试"); }, 10));
    EXPECT_FALSE(startHintShown()) << "the download has failed";
}

TEST_F(ExamScreensTest, ASecondTapCancelsAndACutBodyOrMissingPackageLeavesNoZip)
{
    servePapers({{"3101", "One"}, {"3102", "Two"}});
    Reply stalled;
    stalled.stall = true;
    servePackage("3101", paperfixtures::listeningPaper(), stalled);
    Reply cut;
    cut.closeEarly = true;
    servePackage("3102", paperfixtures::listeningPaper(), cut);
    showPapers({{"examType", "2"}, {"bookId", "61"}, {"fromPage", "Test"}});

    tapDownload(0);
    ASSERT_TRUE(driver().runUntil([&] { return papers->isDownloading(); }));
    // A second tap on the button of the row being downloaded cancels it, whereas another row's
    // button would only hint to wait.
    tapDownload(0);
    EXPECT_TRUE(hinted("取消下载"));
    EXPECT_FALSE(papers->isDownloading());
    // No row counts as downloading any more, so the next tap can start a new download.
    EXPECT_FALSE(papers->downLoadIndex());
    // Releasing the held answer after the cancel, and letting a second pass, shows that late data
    // does not bring back the zip or its ".part" file.
    server().releaseStalls();
    driver().advance(1);
    EXPECT_FALSE(fs::exists(documents() / "3101.zip"));
    EXPECT_FALSE(fs::exists(documents() / "3101.zip.part"));

    tapDownload(1);
    ASSERT_TRUE(driver().runUntil([&] { return hinted("请求超时,请重试"); }, 10));
    EXPECT_FALSE(papers->isDownloading());
    EXPECT_FALSE(fs::exists(documents() / "3102.zip"));
    EXPECT_FALSE(fs::exists(documents() / "3102.zip.part"));

    // With the network down the same tap ends in an alert right away, without a download to wait
    // for.
    net::Reachability::setFixedAnswer(false);
    tapDownload(1);
    ASSERT_NE(driver().topAlert(), nullptr);
    EXPECT_EQ(driver().topAlert()->message(), "下载失败，请检查网络。");
}

// What arrives whole but is no package (random bytes of the announced size, an error page served with 200)
// is deleted at once: the row offers its download again and the pupil hears that the download failed.
TEST_F(ExamScreensTest, ADownloadThatIsNoPackageLeavesNothingAndCanBeDownloadedAgain)
{
    servePapers({{"3105", "Noise"}, {"3106", "Error page"}});
    std::string noise(20000, '\0');
    // Computed bytes look random but are the same on every run: index 0 gives 0 and index 1 gives
    // 187.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    Reply random;
    random.file = std::make_shared<const std::string>(noise);
    server().setFile("/pkg/3105.zip", random);
    Reply page;
    page.file = std::make_shared<const std::string>("<html><body>Service unavailable</body></html>");
    server().setFile("/pkg/3106.zip", page);
    showPapers({{"examType", "2"}, {"bookId", "61"}, {"fromPage", "Test"}});

    for (int index : {0, 1}) {
        const std::string id = index == 0 ? "3105" : "3106";
        SCOPED_TRACE(id);
        tapDownload(index);
        // Both rows fail with the same text, so its showings are counted. The first round waits
        // for one and the second for two; a plain search would be satisfied in the second round by
        // the first round's hint.
        const auto failures = [&] {
            const auto& hints = driver().hints();
            return std::count(hints.begin(), hints.end(), std::string("下载失败，请重试"));
        };
        ASSERT_TRUE(driver().runUntil([&] { return failures() == index + 1; }, 10));
        EXPECT_FALSE(papers->isDownloading());
        EXPECT_FALSE(fs::exists(documents() / (id + ".zip")));
        EXPECT_FALSE(fs::exists(documents() / (id + ".zip.part")));
        // No folder may be left either, since nothing usable could have been unpacked.
        EXPECT_FALSE(fs::exists(documents() / id));
        EXPECT_TRUE(row(index).downloadBtn().isEnabled()) << "the row offers the download again";
    }
}

// The deployment's download bound holds for papers too: a package announced larger is never written.
TEST_F(ExamScreensTest, APackageLargerThanTheDownloadBoundIsRefused)
{
    servePapers({{"3107", "Large"}});
    servePackage("3107", paperfixtures::listeningPaper());
    // The bound is set to 64 bytes, less than the package takes, and must be in place before the
    // download is tapped.
    fnd::Configuration::setShared(std::make_shared<fnd::Configuration>(
        nlohmann::json{{"net", {{"maxDownloadBytes", 64}}}}, nlohmann::json::object()));
    showPapers({{"examType", "2"}, {"bookId", "61"}, {"fromPage", "Test"}});
    tapDownload(0);
    // The outcome is stored first and asserted only after the configuration is put back. A failing
    // ASSERT leaves the test at once and would otherwise carry the 64 byte bound into the tests
    // that follow.
    const bool failed = driver().runUntil([&] { return hinted("请求超时,请重试"); }, 10);
    fnd::Configuration::setShared(nullptr);
    ASSERT_TRUE(failed);
    EXPECT_FALSE(fs::exists(documents() / "3107.zip"));
    EXPECT_FALSE(fs::exists(documents() / "3107.zip.part"));
}

TEST_F(ExamScreensTest, AnAnswerCardPaperIsRefusedAndDeletingRemovesZipAndFolder)
{
    servePapers({{"3103", "Card"}});
    auto card = paperfixtures::listeningPaper();
    card["exam"]["isAnswerCard"] = "1";
    // Written straight into the documents folder before the list is shown, so the row counts as
    // downloaded and no package is requested.
    paperfixtures::writePaper(card, documents() / "3103.zip");
    showPapers({{"examType", "2"}, {"bookId", "61"}, {"fromPage", "Test"}});
    tapRow(0);
    EXPECT_TRUE(hinted("暂不支持该试卷，请在网站端练习"));
    EXPECT_FALSE(papers->isConfirmShown());
    // The paper is unpacked before it is refused, so both the zip and the folder exist for the
    // deletion to remove.
    ASSERT_TRUE(fs::exists(documents() / "3103"));
    papers->commitEditing(papers->tableView(), ui::TableViewCellEditingStyle::Delete, {0, 0});
    EXPECT_FALSE(fs::exists(documents() / "3103"));
    EXPECT_FALSE(fs::exists(documents() / "3103.zip"));
}

TEST_F(ExamScreensTest, TheHomeworkSelectionTakesTheUpperOfTwoEqualNamesAndOpensALoadedPaper)
{
    servePapers({{"3101", "Same"}, {"3102", "Same"}, {"3104", "Other"}});
    servePackage("3101", paperfixtures::listeningPaper());
    // The name is how the list finds the homework's paper, so it has to be set before the list is
    // shown.
    YCDataInfo::sharedDataInfo().currentPaperName = "Same";
    // Coming from "Result_loading", the list starts the download by itself, without a tap. Two
    // rows are called "Same", and the upper one, 3101, is taken.
    showPapers({{"examType", "2"}, {"bookId", "61"}, {"fromPage", "Result_loading"}, {"otherHomeworkId", "9"}});
    ASSERT_TRUE(driver().runUntil([&] { return fs::exists(documents() / "3101.zip"); }));
    EXPECT_FALSE(fs::exists(documents() / "3102.zip"));

    driver().settle();
    papers->YCTitleViewBackButtonClick();
    driver().settle();
    auto second = std::make_shared<YCPaperListViewController>();
    second->setParameter({{"examType", "2"}, {"bookId", "61"}, {"fromPage", "Result_loaded"}});
    // The helpers work on `papers`, so it is pointed at the new list.
    papers = second;
    navigation->pushViewController(second, false);
    // With "Result_loaded" and the zip of 3101 already here from the first list, the question
    // appears without a tap.
    ASSERT_TRUE(driver().runUntil([&] { return second->isConfirmShown(); }));
    driver().tap(second->confirmTestView().doneButton());
    driver().settle();
    // The parameter's exam type is "2", so confirming leads to the microphone check.
    EXPECT_NE(dynamic_cast<YCSpokenViewController*>(driver().topController()), nullptr);
}

}  // namespace test_list_screens_test
