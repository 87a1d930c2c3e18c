// The homework and my-scores hub on the fake school server: the three tabs, taps, re-uploads, the exam-score
// upload, deleting results and the card screen's return.
#include "shell/ShelfScreenTest.h"

#include "cardscan/screens/scanViewController.h"
#include "core/Result.h"
#include "core/request/RequestType.h"
#include "core/transfer/FileUploader.h"
#include "exams/YCDataInfo.h"
#include "exams/YCPaperListViewController.h"
#include "listening/ExamsViewController.h"
#include "listening/ListenViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/RecordingAnalytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SegmentedControl.h"
#include "core/transfer/ExamScoreUpload.h"
#include "practice/ExerciseViewController.h"
#include "practice/HubViews.h"
#include "practice/OtherHomeworkCells.h"
#include "listening/ResultAlertView.h"
#include "listening/ResultButton.h"
#include "practice/ResultCell.h"
#include "practice/ResultViewController.h"
#include "practice/WorkLessonCell.h"
#include "practice/WorkRequireCell.h"
#include "schoolserver/HomeworkSite.h"
#include "shell/HomeNotifications.h"
#include "shell/LessonsViewController.h"
#include "support/DeviceScope.h"
#include "support/HostScreenRendering.h"
#include "platform/ui/ImageCatalog.h"
#include "support/TableDriver.h"

#include <QImage>

namespace practicetest {
namespace hub_screen_test {

using shelltest::ShelfScreenTest;
using testsupport::writeFile;
namespace fs = std::filesystem;

// Whether the picture holds a pixel of the colour (each channel within 2 of 255).
bool holdsColour(const QImage& image, ui::Color colour)
{
    // Colour channels run from 0 to 1, pixels from 0 to 255. The added 0.5 rounds before the cut
    // to int, so 187/255 becomes 187 even if the product falls a hair short.
    const auto near = [](int a, double b) { return std::abs(a - static_cast<int>(b * 255 + 0.5)) <= 2; };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (near(pixel.red(), colour.r) && near(pixel.green(), colour.g) && near(pixel.blue(), colour.b)) return true;
        }
    return false;
}

// Ids count from 500 and names from 1: index 1 is lesson 501, called "Lesson 2". All belong to
// book 77, which a test must put on the shelf itself if taps are to open anything.
nlohmann::json lessons(int count)
{
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"bookId", 77}, {"lessonId", 500 + i}, {"bookName", "Book 77"},
                        {"lessonName", "Lesson " + std::to_string(i + 1)}});
    return list;
}

// The end date carries a time of day on purpose; the row is expected to show the date alone.
nlohmann::json homework(const std::string& content, int lessonCount)
{
    return {{"content", content}, {"teacher", "王老师"}, {"createDate", "2026-09-01"},
            {"endDate", "2026-09-30 20:00:00"}, {"homeworkLessons", lessons(lessonCount)}};
}

// The numeric id comes back as the text otherId. The exam id, "e72" for 72, is also the name under
// which a downloaded paper is looked for. A score id of "0" stands for work not yet handed in.
nlohmann::json websiteHomework(int id, const std::string& worktype, const std::string& scoreId = "0")
{
    return {{"id", id},         {"title", "Work " + std::to_string(id)}, {"worktype", worktype},
            {"examId", "e" + std::to_string(id)}, {"bookId", "61"}, {"bookname", "Exam book"},
            {"content", "do it"}, {"endtime", "2026-09-20"}, {"scoreId", scoreId}};
}

// Hears which request types were answered, whoever sent them.
class Heard : public RequestManagerDelegate {
public:
    // Failures are counted like successes, so a wait on count() ends with either kind of answer.
    // The test must add the object to the request manager before the request it waits for is sent.
    void requestTypeDidFinish(int type, const RequestObject&, const RequestObject&) override { types.push_back(type); }
    void requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&) override { types.push_back(type); }
    long count(int type) const { return std::count(types.begin(), types.end(), type); }
    std::vector<int> types;
};

// Shared ground of the hub tests: a recording analytics service, a homework site on the fake
// server, and the hub in a navigation controller. The constructor sets up services and replies but
// shows nothing; a test first arranges its replies and kept results, then calls show() or
// showPhone(), because the hub asks the server as soon as it appears.
class HubScreenTest : public ShelfScreenTest {
protected:
    HubScreenTest()
    {
        // The service in use until now is handed back here and put in place again by the
        // destructor, so the recorder does not outlast the test.
        previousAnalytics = services::Analytics::install(analytics);
        site = schoolserver::HomeworkSite::install(server(), {}, {});
        // Both lists start as valid empty replies; a test overrides the one it cares about.
        servePhone(nlohmann::json::array());
        serveWebsite(nlohmann::json::array());
    }
    ~HubScreenTest() override
    {
        driver().advance(2);  // pushes, pops and fades end within the test, not in the kit's animator after it
        // Requests the hub sent on its own (the exam books, the scores) end before the servers go.
        waitFor([] { return RequestManager::sharedRequestManager()->runningRequestCount() == 0; });
        services::Analytics::install(previousAnalytics);
    }

    // The phone list travels inside an object under "hws", the website list as a bare array. A
    // later call replaces the reply for requests still to come.
    void servePhone(const nlohmann::json& hws) { server().setReply("getHomeWorks4Pay", {200, nlohmann::json{{"hws", hws}}.dump()}); }
    void serveWebsite(const nlohmann::json& list) { server().setReply("getOtherHomeWorks", {200, list.dump()}); }

    // Replaces both members, so pointers taken from an earlier hub no longer match what the
    // helpers look at. Pass a hub to show one that was built beforehand.
    std::shared_ptr<ResultViewController> show(std::shared_ptr<ResultViewController> hub = nullptr)
    {
        screen = hub ? hub : std::make_shared<ResultViewController>();
        navigation = driver().showInNavigation(screen);
        return screen;
    }
    // The hub opens on phone homework, and the visible table is the sign that the first answer was
    // dealt with. A failed ASSERT in a helper such as this leaves just the helper; the calling
    // test runs on.
    void showPhone()
    {
        show();
        ASSERT_TRUE(waitFor([&] { return !screen->tableView().isHidden(); }));
    }
    // Alerts go before the tap, since one in front would be in its way, and again after it, since
    // entering the scores may ask about unsent results. A test about that question must therefore
    // drive the segment control itself.
    void selectTab(int index)
    {
        dismissAlerts();
        ASSERT_TRUE(driver().selectSegment(screen->segmentControl(), index));
        driver().settle();
        dismissAlerts();
    }
    // Presses the first button, which is the cancelling one in the hub's questions, and loops
    // because another alert can follow the one just closed.
    void dismissAlerts()
    {
        while (driver().topAlert()) driver().pressAlertButton(0), driver().advance(1);
    }
    // Puts the new result at the front, so rows run from newest to oldest: the last one kept is
    // row 0. The names count up in the order of keeping. The uploaded argument sets the overall
    // flag alone; the separate flags for score and sound keep their defaults.
    std::shared_ptr<Result> keepResult(int type, bool uploaded = false)
    {
        auto result = std::make_shared<Result>();
        result->resultType = type;
        result->bookName = "Book 77";
        result->lessonName = "Lesson " + std::to_string(results().size() + 1);
        result->totalScore = 90;
        result->isResultUpload = uploaded;
        if (type == Result::CardWorkType1 || type == Result::CardWorkType4)
            result->base64CardAnswer = "W10=";  // [], answers the school server can decode
        result->saveResultData();
        results().insert(results().begin(), result);
        return result;
    }
    // Looks the list up afresh on each call. That matters after DataSource::releaseInstance(),
    // when a reference taken earlier would point into the released instance.
    std::vector<std::shared_ptr<Result>>& results()
    {
        auto data = DataSource::sharedDataSource();
        return data->userResults[data->userKey()];
    }
    // Ask again instead of holding on to the pointer: a reload can put another cell in the row,
    // which is why the polling tests call this inside their condition.
    ui::TableViewCell* cell(int section, int row) { return screen->tableView().cellForRow({section, row}); }
    bool tapRow(int section, int row)
    {
        return testsupport::TableDriver(driver()).selectRow(screen->tableView(), {section, row});
    }
    // The navigation controller owns the screen; the bare pointer is good until that screen is
    // popped.
    ui::ViewController* top() { return navigation->viewControllers().back().get(); }
    std::string alertMessage() { return driver().topAlert() ? driver().topAlert()->describe() : "<none>"; }
    bool waitForAlert(const std::string& text)
    {
        return waitFor([&] { return alertMessage().find(text) != std::string::npos; });
    }
    std::size_t uploads() const { return site->examUploads().size(); }

    // Initialised with the members and thus before the constructor's body, which installs it.
    std::shared_ptr<services::RecordingAnalytics> analytics = std::make_shared<services::RecordingAnalytics>();
    std::shared_ptr<services::Analytics> previousAnalytics;
    std::shared_ptr<schoolserver::HomeworkSite> site;
    std::shared_ptr<ResultViewController> screen;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(HubScreenTest, PhoneHomeworkRowsHeightsAndTheMoreButton)
{
    // The first requirement comes without the heading "作业要求: " and must be shown with it. Three
    // lessons against one let the folded and the plain section stand in the same table.
    servePhone(nlohmann::json::array({homework("read it", 3), homework("作业要求 again", 1)}));
    showPhone();
    ASSERT_EQ(screen->homeworkInfos().size(), 2u);
    EXPECT_EQ(screen->tableView().numberOfSections(), 2);
    EXPECT_EQ(screen->tableView().numberOfRows(0), 3) << "three lessons: the first two and the more button";
    auto* require = dynamic_cast<WorkRequireCell*>(cell(0, 0));
    ASSERT_TRUE(require);
    EXPECT_EQ(require->requireLabel().text(), "作业要求: read it");
    EXPECT_EQ(require->teacherLabel().text(), "  任课老师: 王老师  2026-09-01");
    EXPECT_EQ(require->endDateLabel().text(), "  截止日期: 2026-09-30");
    // Row 0 holds the requirement, so row 2 is the second lesson, index 1. It carries the more
    // button and is 80 points high against 60 for the row above.
    auto* second = dynamic_cast<WorkLessonCell*>(cell(0, 2));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->bookNameLabel().text(), "   Book 77->");
    EXPECT_EQ(second->lessonNameLabel().text(), "   Lesson 2");
    EXPECT_FALSE(second->moreButton().isHidden());
    EXPECT_DOUBLE_EQ(screen->tableView().rectForRow({0, 2}).size.height, 80);
    EXPECT_DOUBLE_EQ(screen->tableView().rectForRow({0, 1}).size.height, 60);
    EXPECT_FALSE(screen->prevPageButton().isHidden()) << "two homework: the page button shows";
    EXPECT_TRUE(driver().tap(second->moreButton()));
    // Unfolded, the section has the requirement plus all three lessons, hence four rows. The state
    // lives in the homework record, so it can be archived along with it.
    driver().settle();
    EXPECT_EQ(screen->tableView().numberOfRows(0), 4);
    EXPECT_TRUE(screen->homeworkInfos()[0]->isShowMore);
    // The text after the check is evaluated on failure alone, so front() is not reached while the
    // list is empty.
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

TEST_F(HubScreenTest, PlaceholdersOfTheThreeTabs)
{
    showPhone();
    EXPECT_EQ(cell(0, 0)->textLabel().text(), "暂时没有取到作业数据");
    // An account without a name gets the hint about binding instead of the empty-list text. The
    // cell's text is set when the table fills it, so the change needs a reload to show.
    DataSource::sharedDataSource()->appInfo()->userName.clear();
    screen->tableView().reloadData();
    driver().settle();
    EXPECT_EQ(cell(0, 0)->textLabel().text(), "手机还未和网站帐号绑定,请到关于页面查看绑定信息!");
    selectTab(0);
    ASSERT_TRUE(waitFor([&] { return requestsFor("getOtherHomeWorks") == 1; }));
    // The condition is false throughout, so this simply lets 0.2 seconds pass: the server has
    // counted the request by now, but the hub may still have to take in the reply.
    driver().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(cell(0, 0)->textLabel().text(), "暂时没有取到作业数据");
    selectTab(2);
    EXPECT_EQ(cell(0, 0)->textLabel().text(), "暂无成绩记录");
    EXPECT_DOUBLE_EQ(screen->tableView().rectForRow({0, 0}).size.height, 80);
}

TEST_F(HubScreenTest, WebsitePagingFooter)
{
    showPhone();
    serveWebsite(nlohmann::json::array({websiteHomework(1, "3")}));
    selectTab(0);
    ASSERT_TRUE(waitFor([&] { return screen->otherHomeworkInfos().size() == 1; })) << "each reply is awaited";
    // Each case answers a request for six entries. Six back means there may be more, so the footer
    // stays enabled; five are fewer than asked for and end the list; none brings the placeholder
    // row and leaves the footer ready for another try.
    const struct {
        int entries;
        const char* title;
        bool enabled;
    } cases[] = {{6, "点击加载更多", true}, {5, "以上是所有作业", false}, {0, "点击加载更多", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < c.entries; ++i) list.push_back(websiteHomework(i + 1, "3"));
        serveWebsite(list);
        // Just the first case raises the number from three to six. The later ones leave the tab
        // and enter it again, which repeats the request with the number unchanged.
        if (screen->moreNum() == 3) {
            screen->getMoreOtherHomework();  // the footer's action: asks for six
        } else {
            selectTab(1);
            selectTab(0);  // asks again for six
        }
        // Waits for count and title together, so that the checks below do not fall between the
        // change of the list and that of the footer.
        ASSERT_TRUE(waitFor([&] {
            return static_cast<int>(screen->otherHomeworkInfos().size()) == c.entries &&
                   screen->moreButton()->currentTitle() == c.title;
        }));
        EXPECT_EQ(screen->moreNum(), 6);
        EXPECT_EQ(screen->moreButton()->isEnabled(), c.enabled);
        if (c.entries == 0) {
            EXPECT_EQ(cell(0, 0)->textLabel().text(), "暂时没有取到作业数据");
        }
    }
    // Four requests are due, one from first entering the tab and one for each of the three cases.
    // The last parameter is the number of entries asked for, sent as text.
    std::vector<nlohmann::json> numbers;
    for (const auto& request : server().requests())
        if (request.action == "getOtherHomeWorks") numbers.push_back(request.paras.back());
    ASSERT_EQ(numbers.size(), 4u);
    EXPECT_EQ(numbers.front(), "3");
    EXPECT_EQ(numbers.back(), "6");
}

TEST_F(HubScreenTest, ListsSurviveARestartAndAFailedReplyShowsThem)
{
    servePhone(nlohmann::json::array({homework("kept", 3)}));
    serveWebsite(nlohmann::json::array({websiteHomework(71, "1")}));
    showPhone();
    selectTab(0);
    ASSERT_TRUE(waitFor([&] { return screen->otherHomeworkInfos().size() == 1; }));
    // The unfolded state is set by hand and written to the store, so that the restart has
    // something to bring back which the server did not send.
    screen->homeworkInfos()[0]->isShowMore = true;
    DataSource::sharedDataSource()->saveHomework(fnd::ArchiveValue::fromObjects(screen->homeworkInfos()));
    // The order imitates the end of the app: the screens go first, then the data source they use.
    // The next call of sharedDataSource() builds a new one from what was stored.
    navigation.reset();
    driver().showRoot(std::make_shared<ui::ViewController>());
    screen.reset();
    DataSource::releaseInstance();
    // The new instance needs the server address and the user before the hub is shown, as the hub
    // sends its requests on appearing.
    AppInfo& info = *DataSource::sharedDataSource()->appInfo();
    info.schoolUrl = server().baseUrl();
    info.userId = 42;
    info.domainId = "parlora";
    info.userName = "pupil";
    server().setReply("getHomeWorks4Pay", {500, "down"});
    server().setReply("getOtherHomeWorks", {500, "down"});
    show();
    ASSERT_TRUE(waitFor([&] { return screen->homeworkInfos().size() == 1; }));
    EXPECT_TRUE(screen->homeworkInfos()[0]->isShowMore);
    // One requirement and three lessons: the stored list came back unfolded although the request
    // failed.
    EXPECT_EQ(screen->tableView().numberOfRows(0), 4);
    EXPECT_TRUE(driver().hud() && driver().hud()->labelText() == "网络不畅，请检查网络环境");
    driver().advance(2);
    EXPECT_FALSE(driver().hud()) << "the hint goes after a second";
    selectTab(0);
    ASSERT_TRUE(waitFor([&] { return screen->otherHomeworkInfos().size() == 1; }));
    EXPECT_EQ(screen->otherHomeworkInfos()[0]->otherId, "71");
}

TEST_F(HubScreenTest, LessonTapsAskForLessonsOfferTheChoiceOrOpenTheList)
{
    // The book is on the shelf but has no lessons yet, so the first tap has to fetch them before
    // it can tell whether lesson 500 is there.
    auto book = makeBook(77);
    DataSource::sharedDataSource()->addUserBook(book);
    servePhone(nlohmann::json::array({homework("go", 2)}));
    serveLessons(2);
    showPhone();
    ASSERT_TRUE(tapRow(0, 1));
    ASSERT_TRUE(waitFor([&] { return requestsFor("getLessonsByBookIdByOrder") == 1; })) << "no lessons yet: request 7";
    ASSERT_TRUE(waitForAlert("老师布置作业的相应课程没有下载")) << "lesson 500 is not downloaded";
    // The tag is a base plus the lesson's index, which is the row less one: row 1 gives +0 here
    // and row 2 gives +1 further down. The button handler has to recover the lesson from it.
    EXPECT_EQ(driver().topAlert()->tag(), ResultViewController::kNotReadyAlertTag + 0);
    driver().pressAlertButton(1);
    driver().settle();
    auto* list = dynamic_cast<LessonsViewController*>(top());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->lessonIndex(), 0);
    navigation->popViewController(false);
    driver().settle();

    // With the second lesson marked ready the same kind of tap leads to the choice between the
    // exercises instead of the download hint.
    book->lessons.at(1)->status = Lesson::kStatusReady;
    ASSERT_TRUE(tapRow(0, 2));
    ASSERT_TRUE(waitForAlert("请选择去做跟读练习还是听写练习?"));
    EXPECT_EQ(driver().topAlert()->tag(), ResultViewController::kChoiceAlertTag + 1);
    // A second book joins before the choice is made, so the closing check that book 77 comes first
    // is made on a shelf of two.
    DataSource::sharedDataSource()->addUserBook(makeBook(5));
    driver().pressAlertButton(2);
    driver().settle();
    auto* dictation = dynamic_cast<ListenViewController*>(top());
    ASSERT_TRUE(dictation);
    EXPECT_EQ(dictation->lesson(), book->lessons.at(1));
    EXPECT_EQ(DataSource::sharedDataSource()->userBookIndexIDs.front(), DataSource::bookKey(77));
}

TEST_F(HubScreenTest, ALessonWhoseBookIsNotOnTheShelfExplains)
{
    // Book 77 is left off the shelf on purpose; its lessons still appear, since the rows come from
    // the homework list.
    servePhone(nlohmann::json::array({homework("go", 1)}));
    showPhone();
    ASSERT_TRUE(tapRow(0, 1));
    ASSERT_TRUE(waitForAlert("可能的原因"));
    driver().pressAlertButton(1);
    driver().settle();
    EXPECT_EQ(top(), screen.get()) << "no book: nothing opens";
}

TEST_F(HubScreenTest, WebsiteRowsOpenPapersListeningAndTheCardCamera)
{
    // One homework of each worktype: 1 and 2 lead to the paper list, 3 to the listening material,
    // and 4 has the button that opens the card camera.
    serveWebsite(nlohmann::json::array({websiteHomework(71, "1"), websiteHomework(72, "2"), websiteHomework(73, "3"), websiteHomework(74, "4")}));
    showPhone();
    selectTab(0);
    ASSERT_TRUE(waitFor([&] { return screen->otherHomeworkInfos().size() == 4; }));
    driver().settle();

    ASSERT_TRUE(tapRow(0, 0));
    ASSERT_TRUE(waitForAlert("试卷尚未下载"));
    EXPECT_EQ(driver().topAlert()->tag(), ResultViewController::kPaperAlertTag);
    driver().pressAlertButton(1);
    driver().settle();
    auto* papers = dynamic_cast<YCPaperListViewController*>(top());
    ASSERT_TRUE(papers);
    // The worktype is passed twice, as exam type and as homework type. The homework's own id goes
    // along too, and fromPage records that the paper still has to be loaded.
    const YCPaperListViewController::Parameter expected = {{"examType", "1"},     {"bookId", "61"},
                                                          {"fromPage", "Result_loading"},
                                                          {"homeworkType", "1"}, {"otherHomeworkId", "71"}};
    EXPECT_EQ(papers->parameter(), expected);
    EXPECT_EQ(papers->layoutName(), "YCPaperListViewController");
    // The names travel through the shared data object and not through the parameters: the book's
    // from bookname, the paper's from the homework's title.
    EXPECT_EQ(YCDataInfo::sharedDataInfo().currentBookName, "Exam book");
    EXPECT_EQ(YCDataInfo::sharedDataInfo().currentPaperName, "Work 71");
    navigation->popViewController(false);

    // A file named after the exam id in the documents folder counts as the downloaded paper. The
    // tap then skips the question, and fromPage changes to Result_loaded.
    writeFile(fnd::StorageFolders::documents() / "e72.zip", "paper");
    ASSERT_TRUE(tapRow(0, 1));
    papers = dynamic_cast<YCPaperListViewController*>(top());
    ASSERT_TRUE(papers) << "a downloaded paper opens at once";
    EXPECT_EQ(papers->parameter().at("fromPage"), "Result_loaded");
    EXPECT_EQ(papers->parameter().at("examType"), "2");
    navigation->popViewController(false);

    ASSERT_TRUE(tapRow(0, 2));
    auto* exams = dynamic_cast<ExamsViewController*>(top());
    ASSERT_TRUE(exams) << "no MP3 yet: the material list downloads it";
    EXPECT_EQ(exams->lessonId(), "e73");
    // The test site keeps no material list: the screen says so, however long its request takes.
    ASSERT_TRUE(waitForAlert("加载课程列表失败，请重试!"));
    dismissAlerts();
    navigation->popViewController(false);
    driver().settle();

    auto* row = dynamic_cast<OtherHomeworkCells*>(cell(0, 3));
    ASSERT_TRUE(row);
    // The network is checked on the tap, before the camera opens. The fixed answer is a static
    // setting, so it has to be turned back before the second tap.
    net::Reachability::setFixedAnswer(false);
    ASSERT_TRUE(driver().tap(row->uploadAnswerButton()));
    ASSERT_TRUE(waitForAlert("网络连接失败，请检查网络。"));
    dismissAlerts();
    net::Reachability::setFixedAnswer(true);
    ASSERT_TRUE(driver().tap(row->uploadAnswerButton()));
    ASSERT_TRUE(waitFor([&] { return dynamic_cast<scanViewController*>(top()) != nullptr; }));
    EXPECT_EQ(dynamic_cast<scanViewController*>(top())->scanOtherHome()->otherId, "74");
}

TEST_F(HubScreenTest, RecordingsThatDidNotArriveAreSentAgainWithoutTheScore)
{
    // Accepts the zip of recordings. No reply is set for multiScore, because that request must not
    // be sent here.
    server().setUpload(FileUploader::kUploadPath, [](const schoolserver::SchoolServer::Request&) {
        return schoolserver::SchoolServer::Reply{200, R"({"result":"success"})"};
    });
    auto round = keepResult(Result::FollowRead);
    // The score counts as arrived while the whole result does not, which is the state the row
    // shows as failed sound and the one that makes the upload skip the score.
    round->isScoreResultUpload = true;
    round->sentencesNum = 2;
    // The path is built from the result's date, so it is asked for once the result exists. The zip
    // is made with two sentences, matching sentencesNum above.
    const std::string zip = FileUploader::recordingsZipPath(*round->resultDate());
    writeFile(zip, analysisArchive(2));
    showPhone();
    selectTab(2);
    auto* row = dynamic_cast<ResultCell*>(cell(0, 0));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->uploadLabel().text(), "分数:\n\n\n声音上传失败");
    ASSERT_TRUE(tapRow(0, 0));
    ASSERT_TRUE(screen->resultAlertView());
    EXPECT_EQ(screen->resultAlertView()->progressLabel().text(), "声音上传失败");
    // Calls the delegate method directly with the tag the report's button would pass, as the
    // report view itself is not under test.
    screen->resultAlertViewDidPressButtonTag(*screen->resultAlertView(), ResultAlertView::kUploadAgainTag);
    ASSERT_TRUE(waitFor([&] { return round->isResultUpload; }));
    ASSERT_TRUE(waitFor([&] { return screen->resultAlertView()->progressLabel().text() == "成绩上传成功"; }));
    EXPECT_EQ(requestsFor(FileUploader::kUploadPath), 1u) << "the zip went";
    EXPECT_EQ(requestsFor("multiScore"), 0u) << "the score had arrived";
    EXPECT_FALSE(fs::exists(zip));
    // After the upload the same button has changed its role, so its tag now asks for more instead
    // of sending again.
    EXPECT_EQ(screen->resultAlertView()->uploadButton().tag(), ResultAlertView::kMoreTag);
}

TEST_F(HubScreenTest, EachResultTypeIsUploadedAgainWithItsRequest)
{
    server().setReply("listenScore2", {200, "{'result':1}"});
    server().setReply("multiScore", {200, "{'result':1}"});
    const struct {
        int type;
        const char* action;
    } cases[] = {{Result::CardWorkType1, "submitCardAnswer"}, {Result::ListeningReport, "submitAnswer"}};
    for (const auto& c : cases) keepResult(c.type);
    showPhone();
    selectTab(2);
    for (int row = 0; row < 2; ++row) {
        // keepResult puts each new result in front, so row 0 is the last case of the table: row 0
        // takes cases[1], row 1 takes cases[0].
        const auto& c = cases[1 - row];  // newest first
        ASSERT_TRUE(tapRow(0, row)) << row;
        ASSERT_TRUE(waitForAlert("重新上传成绩"));
        EXPECT_EQ(driver().topAlert()->tag(), ResultViewController::kUploadAlertTag);
        driver().pressAlertButton(1);
        ASSERT_TRUE(waitFor([&] { return requestsFor(c.action) == 1; })) << c.action;
        // The flag is awaited on the hub's own list before the message, so the success text is
        // tied to the row that was tapped.
        ASSERT_TRUE(waitFor([&] { return screen->results()[static_cast<std::size_t>(row)]->isResultUpload; }));
        ASSERT_TRUE(waitForAlert("恭喜上传成绩成功！"));
        dismissAlerts();
    }
}

TEST_F(HubScreenTest, ReportOfAFollowReadResultUploadsItAgain)
{
    server().setReply("multiScore", {200, "{'result':1}"});
    keepResult(Result::FollowRead);
    showPhone();
    selectTab(2);
    ASSERT_TRUE(tapRow(0, 0));
    driver().advance(1);
    ASSERT_TRUE(screen->resultAlertView());
    EXPECT_EQ(screen->resultAlertView()->progressLabel().text(), "未上传");
    screen->resultAlertViewDidPressButtonTag(*screen->resultAlertView(), ResultAlertView::kUploadAgainTag);
    // Checked without waiting: the report must say that the upload is running as soon as the
    // button is pressed, before an answer can come.
    EXPECT_EQ(screen->resultAlertView()->progressLabel().text(), "成绩上传中...");
    ASSERT_TRUE(waitFor([&] { return requestsFor("multiScore") == 1; }));
    // Either text ends the wait. Both mean that the score itself went through; what becomes of the
    // recordings is left open, as no zip was laid out for this result.
    ASSERT_TRUE(waitFor([&] {
        return screen->resultAlertView()->progressLabel().text() == "声音上传失败" ||
               screen->resultAlertView()->progressLabel().text() == "成绩上传成功";
    }));
}

TEST_F(HubScreenTest, ExamScoreUploadSendsEveryFieldInOrderAndShowsTheServersScore)
{
    auto test = keepResult(Result::TimedTest);
    test->testExamType = "1";
    test->testExamZipPath = "t1.zip";
    // The content is seven characters long, which is where the file size of "7" in the expected
    // query and fields comes from.
    writeFile(fnd::StorageFolders::documents() / "t1.zip", "answers");
    showPhone();
    selectTab(2);
    ASSERT_TRUE(tapRow(0, 0));
    ASSERT_TRUE(waitForAlert("重新上传成绩"));
    driver().pressAlertButton(1);
    ASSERT_TRUE(waitForAlert("上传成功"));
    ASSERT_EQ(uploads(), 1u);
    // Query and form fields hold the same four pairs in different orders. They are compared as
    // arrays of pairs, because a JSON object would not show the order.
    const nlohmann::json upload = site->examUploads()[0];
    EXPECT_EQ(upload["query"], nlohmann::json::parse(
                                   R"([["filename","t1.zip"],["domain","parlora"],["token","3"],["fileSize","7"]])"));
    EXPECT_EQ(upload["fields"], nlohmann::json::parse(
                                    R"([["filename","t1.zip"],["token","3"],["domain","parlora"],["fileSize","7"]])"));
    EXPECT_EQ(upload["file"], "file");
    ASSERT_EQ(screen->results().size(), 1u);
    // The hub swaps in a new result object after the upload, so the pointer from keepResult is no
    // longer the one on show; go on with the one from the list.
    const auto uploaded = screen->results()[0];
    EXPECT_NE(uploaded, test) << "a new result takes the old one's place";
    EXPECT_TRUE(uploaded->isResultUpload);
    EXPECT_EQ(uploaded->ycscoreId, "1001");
    EXPECT_EQ(results()[0], uploaded) << "the stored list holds it too";
    EXPECT_FALSE(fs::exists(fnd::StorageFolders::documents() / "t1.zip")) << "accepted answers are not kept";
    dismissAlerts();
    // The score comes with a separate request that follows the upload, so the row changes some
    // time after the success message. The cell is looked up on each try because the reload can
    // replace it.
    ASSERT_TRUE(waitFor([&] {
        auto* row = dynamic_cast<ResultCell*>(cell(0, 0));
        return row && row->scoreLabel().text() == "86";
    })) << "86.5 from the server, halves to even, shown without entering the tab again";
}

TEST_F(HubScreenTest, AnOlderScoreListArrivingLateDoesNotHideTheNewerOne)
{
    auto test = keepResult(Result::TimedTest, true);
    // Tells the two requests apart by the score id they carry. The one with an empty id gets an
    // empty list and is held back; the one with "1001" is answered at once with 86.5.
    server().setHandler("getHomeworkScore", [](const schoolserver::SchoolServer::Request& request) {
        schoolserver::SchoolServer::Reply reply{200, R"({"scoreList":[{"scoreId":1001,"score":86.5}]})"};
        if (request.paras.empty() || request.paras[0] == "") {
            reply.body = R"({"scoreList":[]})";
            reply.stall = true;  // the ask made before the score id came is answered last
        }
        return reply;
    });
    // Registered before the hub is shown, so that neither of the two answers is missed.
    auto heard = std::make_shared<Heard>();
    RequestManager::sharedRequestManager()->addDelegate(heard);
    showPhone();
    selectTab(2);
    // Set between the two visits: the first request has left with an empty id, and entering the
    // tab again sends the second with the new one.
    test->ycscoreId = "1001";
    selectTab(1);
    selectTab(2);
    const auto shown = [&] {
        auto* row = dynamic_cast<ResultCell*>(cell(0, 0));
        return row ? row->scoreLabel().text() : std::string("<no row>");
    };
    ASSERT_TRUE(waitFor([&] { return shown() == "86"; })) << shown();
    server().releaseStalls();
    // Waits until both answers were delivered. Without this the check after it could pass simply
    // because the late reply had not come yet.
    ASSERT_TRUE(waitFor([&] { return heard->count(kRequestTypeGetHomeworkScore) == 2; }));
    EXPECT_EQ(shown(), "86") << "the late reply of the first ask";
}

TEST_F(HubScreenTest, ATestSentWhileTheHubWasCoveredShowsItsScoreWhenTheHubIsBack)
{
    auto heard = std::make_shared<Heard>();
    RequestManager::sharedRequestManager()->addDelegate(heard);
    showPhone();
    selectTab(2);
    // The first score request is over before the hub is covered, so the 86 seen later must come
    // from a new one.
    ASSERT_TRUE(waitFor([&] { return heard->count(kRequestTypeGetHomeworkScore) == 1; }));
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    driver().settle();
    auto sent = keepResult(Result::TimedTest, true); // sent from the test player meanwhile
    sent->ycscoreId = "1001";
    // In place before the pop, because the hub sends its request as it comes back into view.
    server().setHandler("getHomeworkScore", [](const schoolserver::SchoolServer::Request&) {
        return schoolserver::SchoolServer::Reply{200, R"({"scoreList":[{"scoreId":1001,"score":86.5}]})"};
    });
    navigation->popViewController(false);
    ASSERT_TRUE(waitFor([&] {
        auto* row = dynamic_cast<ResultCell*>(cell(0, 0));
        return row && row->scoreLabel().text() == "86";
    })) << "the scores tab asks again as the hub comes back";
}

TEST_F(HubScreenTest, ExamScoreRepliesThatAreNotAcceptedLeaveTheResultAndItsZip)
{
    auto test = keepResult(Result::TimedTest);
    test->testExamZipPath = "t2.zip";
    writeFile(fnd::StorageFolders::documents() / "t2.zip", "answers");
    showPhone();
    selectTab(2);
    // Four ways not to be accepted: a status of 0 in spite of a score, a status of 1 without a
    // score, a body that is not JSON, and a server error. Each must leave the result fit for
    // another try, and the next round of the loop makes that try.
    const schoolserver::SchoolServer::Reply replies[] = {
        {200, R"({"status":0,"score":80})"}, {200, R"({"status":1,"scoreId":5})"}, {200, "not json"}, {500, "{}"}};
    std::size_t sent = 0;
    for (const auto& reply : replies) {
        site->setScriptedExamReply(reply);
        ASSERT_TRUE(tapRow(0, 0));
        ASSERT_TRUE(waitForAlert("上传"));
        driver().pressAlertButton(1);
        ++sent;
        ASSERT_TRUE(waitForAlert("上传失败，请检查网络")) << reply.body;
        EXPECT_EQ(uploads(), sent);
        EXPECT_FALSE(screen->results()[0]->isResultUpload);
        // The same object is still in place; a new one takes its position after an accepted upload
        // alone.
        EXPECT_EQ(screen->results()[0], test);
        EXPECT_TRUE(fs::exists(fnd::StorageFolders::documents() / "t2.zip"));
        dismissAlerts();
    }
}

TEST_F(HubScreenTest, AnAnswerForADeletedResultChangesNothing)
{
    // The reply is held until releaseStalls(), which leaves time to delete the result while its
    // upload is running.
    server().setReply("submitCardAnswer", {200, R"({"status":0})", false, true});
    // The second result goes in front, so the card under upload is row 1 and the one already
    // uploaded is row 0.
    auto card = keepResult(Result::CardWorkType1);
    keepResult(Result::CardWorkType4, true);
    showPhone();
    selectTab(2);
    ASSERT_TRUE(tapRow(0, 1));
    ASSERT_TRUE(waitForAlert("重新上传成绩"));
    driver().pressAlertButton(1);
    ASSERT_TRUE(waitFor([&] { return requestsFor("submitCardAnswer") == 1; }));
    // The progress HUD covers the list while the upload runs; the deletion comes in underneath it.
    screen->commitEditing(screen->tableView(), ui::TableViewCellEditingStyle::Delete, {0, 1});
    ASSERT_TRUE(waitForAlert("该成绩尚未上传，确定删除吗？"));
    driver().pressAlertButton(1);
    ASSERT_EQ(screen->results().size(), 1u);
    // Let go after the deletion. The half second that follows gives the answer time to arrive; it
    // must neither report success nor touch the remaining result, in the hub's list or in the
    // stored one.
    server().releaseStalls();
    driver().runUntil([] { return false; }, 0.5);
    EXPECT_FALSE(driver().topAlert() && alertMessage().find("恭喜") != std::string::npos);
    EXPECT_EQ(screen->results().size(), 1u);
    EXPECT_EQ(results().size(), 1u);
}

TEST_F(HubScreenTest, DeletingAResultThatIsNotUploadedAsksFirstAndTakesItsZipsAlong)
{
    auto round = keepResult(Result::FollowRead);
    const fs::path recordings = FileUploader::recordingsZipPath(*round->resultDate());
    writeFile(recordings, "mp3s");
    auto test = keepResult(Result::TimedTest);
    test->testExamZipPath = "t3.zip";
    writeFile(fnd::StorageFolders::documents() / "t3.zip", "answers");
    auto heard = std::make_shared<Heard>();
    RequestManager::sharedRequestManager()->addDelegate(heard);
    showPhone();
    selectTab(2);
    // The scores of request 73 reload the list and may ask about unsent results: both before the swipes.
    ASSERT_TRUE(waitFor([&] { return heard->count(kRequestTypeGetHomeworkScore) > 0; }));
    dismissAlerts();
    // Newest first: the timed test is row 0 and the follow-read result row 1. The swipes below
    // rely on this order.
    ASSERT_EQ(screen->results(), (std::vector<std::shared_ptr<Result>>{test, round}));
    // Answer 0 cancels and keeps both the result and its zip; answer 1 removes both. The row is
    // the same each time, since cancelling changes nothing.
    for (const int answer : {0, 1}) {
        ASSERT_TRUE(testsupport::TableDriver(driver()).swipeAndPress(screen->tableView(), {0, 0}, "Delete"));
        ASSERT_TRUE(waitForAlert("该成绩尚未上传，确定删除吗？"));
        driver().pressAlertButton(answer);
        driver().advance(1);
        EXPECT_EQ(screen->results().size(), answer == 0 ? 2u : 1u) << "取消 keeps it";
        EXPECT_EQ(fs::exists(fnd::StorageFolders::documents() / "t3.zip"), answer == 0);
    }
    // Once the test is gone this result has moved up to row 0. The hub's list shares the object,
    // so setting the flag here is enough.
    round->isResultUpload = true;  // an uploaded result goes without a question
    ASSERT_TRUE(testsupport::TableDriver(driver()).swipeAndPress(screen->tableView(), {0, 0}, "Delete"));
    driver().advance(1);
    EXPECT_EQ(driver().topAlert(), nullptr);
    EXPECT_TRUE(screen->results().empty());
    EXPECT_FALSE(fs::exists(recordings));
    EXPECT_TRUE(results().empty());
}

TEST_F(HubScreenTest, DeletingPersistsAndTheLastDeletionLeavesNoRowUntilTheTabIsEnteredAgain)
{
    auto heard = std::make_shared<Heard>();
    RequestManager::sharedRequestManager()->addDelegate(heard);
    // Both results count as uploaded, so the swipes delete them without a question.
    keepResult(Result::Dictation, true);
    keepResult(Result::FollowRead, true);
    showPhone();
    selectTab(2);
    // The scores of request 73 reload the list when they come; they come before the swipes.
    ASSERT_TRUE(waitFor([&] { return heard->count(kRequestTypeGetHomeworkScore) > 0; }));
    // Row 0 each time, because the second result moves up when the first is deleted.
    for (int deleted = 0; deleted < 2; ++deleted) {
        dismissAlerts();
        ASSERT_TRUE(testsupport::TableDriver(driver()).swipeAndPress(screen->tableView(), {0, 0}, "Delete")) << deleted;
        driver().advance(1);  // the row slides out
    }
    // No row at all, not even the placeholder: the deletion takes out one row, and the table's
    // count must agree with that. The placeholder comes when the tab is entered again.
    EXPECT_EQ(screen->tableView().numberOfRows(0), 0);
    // Drops the instance in memory, so the next line reads from a new one.
    DataSource::releaseInstance();
    EXPECT_TRUE(results().empty()) << "the deletion was saved";
    selectTab(1);
    selectTab(2);
    EXPECT_EQ(cell(0, 0)->textLabel().text(), "暂无成绩记录");
}

TEST_F(HubScreenTest, UnsentResultsAlertShowsOncePerEntryOfTheHub)
{
    keepResult(Result::FollowRead, false);
    showPhone();
    // Drives the segment control directly, because selectTab() would close the alert before it
    // could be read. It ends on tab 1, so that each call is a new entry. EXPECT is used since
    // ASSERT cannot return from a function with a result.
    const auto entersScores = [&] {
        EXPECT_TRUE(driver().selectSegment(screen->segmentControl(), 2));
        driver().settle();
        const bool alerted = alertMessage().find("成绩尚未全部上传") != std::string::npos;
        dismissAlerts();
        selectTab(1);
        return alerted;
    };
    EXPECT_TRUE(entersScores());
    EXPECT_FALSE(entersScores()) << "not again on the next visit of the tab";
    // Covering the hub and coming back counts as a new entry; merely changing tabs does not.
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    driver().settle();
    navigation->popViewController(false);
    driver().settle();
    EXPECT_TRUE(entersScores()) << "again after the hub came back into view";
}

TEST_F(HubScreenTest, TheCardScreensReturnOpensANewHubOnTheWebsiteTab)
{
    serveWebsite(nlohmann::json::array({websiteHomework(71, "1")}));
    show();
    // The first hub finishes its phone request before the counter is cleared, so that it cannot be
    // taken for one of the second hub's.
    ASSERT_TRUE(waitFor([&] { return requestsFor("getHomeWorks4Pay") == 1; }));
    ASSERT_TRUE(waitFor([&] { return !screen->tableView().isHidden(); }));
    // Built before the notification is posted but not yet shown: it has to pick up the message
    // first, and choose its tab and request by it when it appears.
    auto hub = std::make_shared<ResultViewController>();
    fnd::NotificationCenter::defaultCenter().post(ResultViewController::kOtherHomeworkNoti, nullptr, {{"showType", "1"}});
    server().clearRequests();
    navigation->setViewControllers({hub}, false);
    // The fixture's helpers look at this member, so it must follow the change of hubs.
    screen = hub;
    ASSERT_TRUE(waitFor([&] { return screen->otherHomeworkInfos().size() == 1; }));
    EXPECT_EQ(screen->showType(), ResultViewController::WebsiteHomework);
    EXPECT_EQ(screen->segmentControl().selectedSegmentIndex(), 0);
    EXPECT_EQ(requestsFor("getHomeWorks4Pay"), 0u);
}

TEST_F(HubScreenTest, AppearingAndLeaving)
{
    show();
    ASSERT_TRUE(waitFor([&] { return requestsFor("getExamBookList") == 1; }));
    // Starts at -1, which is also the value used when the key is missing, so a count of 0 at the
    // end proves that the notification came with its number.
    int unread = -1;
    const auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        HomeNotifications::kUnreadHomeworkCount, nullptr,
        [&](const fnd::Notification& notice) { unread = notice.userInfo.value(HomeNotifications::kUnreadCountKey, -1); });
    // Counted while the hub is in view. One less afterwards means that it signs off when covered.
    const std::size_t listening = RequestManager::sharedRequestManager()->delegateCount();
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    driver().settle();
    EXPECT_EQ(analytics->events, (std::vector<std::string>{"begin ResultViewController", "end ResultViewController"}));
    EXPECT_EQ(RequestManager::sharedRequestManager()->delegateCount(), listening - 1) << "a covered hub hears nothing";
    navigation->popViewController(false);
    driver().settle();
    screen->backAction();
    driver().settle();
    // The observer writes to a local variable by reference, so it is removed before that goes out
    // of scope.
    fnd::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(unread, 0);
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "back pops the hub";
}

TEST_F(HubScreenTest, PicturesOfTheThreeTabs)
{
    servePhone(nlohmann::json::array({homework("跟读第一课", 3), homework("跟读第二课", 1)}));
    serveWebsite(nlohmann::json::array({websiteHomework(71, "1"), websiteHomework(72, "3", "12")}));
    // A total of 92 in a follow-read result gives the green that the scores picture is searched
    // for further down.
    keepResult(Result::FollowRead, true)->totalScore = 92;
    keepResult(Result::Dictation)->totalScore = 64;
    showPhone();
    TempDir folder("parlora-hub-tabs");
    const struct {
        int segment;
        const char* name;
        ui::Color colour;
    } tabs[] = {{1, "phone.png", HubViews::titleBlue()},
                {0, "website.png", ui::Color::rgb(213, 235, 253)},
                {2, "scores.png", ui::Color::rgb(31, 187, 123)}};
    for (const auto& tab : tabs) {
        // The phone tab stands first in the table because showPhone() has already opened it; the
        // other two have to be selected.
        if (tab.segment != 1) selectTab(tab.segment);
        driver().runUntil([] { return false; }, 0.3);
        // The dictation result is not uploaded, so the scores tab may put its alert over the list
        // that is to be photographed.
        dismissAlerts();
        driver().settle();
        const auto file = folder.path() / tab.name;
        ASSERT_TRUE(testsupport::saveScreenPng(file, 2));
        QImage image(QString::fromStdString(file.string()));
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(holdsColour(image, tab.colour)) << tab.name;
        // The temporary folder is private to the run; with this variable set, the pictures are
        // also copied to a folder of one's choice, replacing those of an earlier run.
        if (const char* keep = std::getenv("PARLORA_HUB_PNG_DIR"))
            fs::copy_file(file, fs::path(keep) / tab.name, fs::copy_options::overwrite_existing);
    }
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

// The website tab on both devices: the refresh button shows a picture of the device's own size (a tablet's
// used to have none, so it could not be seen) and the load-more footer is set in a type that grows with the
// tablet's larger footer, never smaller than the phone's.
TEST_F(HubScreenTest, TheWebsiteTabsRefreshPictureAndLoadMoreTypeOnBothDevices)
{
    serveWebsite(nlohmann::json::array({websiteHomework(71, "1"), websiteHomework(72, "3")}));
    double phoneType = 0;
    // The phone must come first: its footer type size is kept in phoneType and serves as the
    // measure for the tablet, which has to reach at least 1.4 times that.
    for (const ui::Device& device : {ui::Device::phone320x568(), ui::Device::tablet768x1024()}) {
        SCOPED_TRACE(device.pixelSizeName());
        testsupport::DeviceScope scope(device);
        showPhone();
        selectTab(0);
        ASSERT_TRUE(waitFor([&] { return screen->otherHomeworkInfos().size() == 2; }));
        ui::Button& refresh = screen->refreshButton();
        EXPECT_FALSE(refresh.isHidden());
        ASSERT_TRUE(refresh.image(ui::Normal).has_value()) << "a refresh button that cannot be seen";
        const ui::Size picture = ui::ImageCatalog::shared().sizeOf(*refresh.image(ui::Normal));
        EXPECT_GT(picture.width, 0);
        EXPECT_LE(picture.width, refresh.frame().width());
        EXPECT_LE(refresh.frame().maxY(), screen->segmentControl().frame().minY()) << "above the segment control";
        const double type = screen->moreButton()->titleLabel().font().size;
        if (device.isTablet())
            EXPECT_GE(type, phoneType * 1.4);
        else
            phoneType = type;
        // The hub is popped while its device is still the one in force; the next round builds a
        // new hub for the other.
        navigation->popViewController(false);
        driver().settle();
    }
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

// Only phone homework keeps the 44-point band at the screen's foot for its page buttons; the website and score
// lists reach the foot, whichever tab was in view before.
TEST_F(HubScreenTest, OnlyPhoneHomeworkKeepsTheFootBandForItsPageButtons)
{
    showPhone();
    const double foot = screen->view().bounds().height();
    // Starting from tab 1, this order takes each of the six possible changes between two different
    // tabs once: 1 to 0, 0 to 2, 2 to 1, 1 to 2, 2 to 0 and 0 to 1.
    for (int tab : {0, 2, 1, 2, 0, 1}) {
        SCOPED_TRACE(tab);
        selectTab(tab);
        const ui::Rect list = screen->tableView().frame();
        EXPECT_DOUBLE_EQ(list.maxY(), tab == 1 ? foot - 44 : foot);
        if (tab == 1) EXPECT_LE(list.maxY(), screen->prevPageButton().frame().minY()) << "above the page buttons";
    }
}

}  // namespace hub_screen_test
} // namespace practicetest
