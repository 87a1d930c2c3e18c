// The material list of an exam book: the queue of three, the network questions, cancel and delete, the
// homework's material, and what ends in the pupil's listening folder.
#include "ListeningScreenTest.h"

#include "core/transfer/TransferCenter.h"
#include "listening/ExamsViewController.h"
#include "listening/ListenExerciseController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressView.h"

#include <algorithm>
#include "support/TableDriver.h"

namespace listeningtest {
namespace exams_view_controller_test {


// Holds one book and the screen made from it. A test prepares the server's replies, the files on
// disk and, if needed, `book` first and then calls show(), because the screen takes the book when
// it is constructed. The row helpers look the row up again on each call, so they report what the
// table shows at that moment.
class ExamsScreenTest : public ListeningScreenTest {
protected:
    // The screen of `book`, once its list is shown.
    void show(const std::optional<std::string>& lessonId = std::nullopt)
    {
        // The lesson id is set before the screen is shown. An alert ends the wait as well as a
        // visible table, since a failed list leaves the table hidden. A failed ASSERT here returns
        // from show() only; the calling test goes on.
        screen = std::make_shared<ExamsViewController>(book);
        if (lessonId) screen->setLessonId(*lessonId);
        navigation = driver().showInNavigation(screen);
        ASSERT_TRUE(waitFor([&] { return !screen->tableView().isHidden() || driver().topAlert(); }));
    }
    std::string title(int row) { return buttonTitle(screen->tableView(), row); }
    bool press(int row) { return driver().tap(rowOf(screen->tableView(), row)->statusButton()); }
    bool waitForTitle(int row, const std::string& expected) { return waitFor([&] { return title(row) == expected; }); }
    // The stand-by text avoids a null alert and makes a failed comparison readable.
    std::string alertMessage() { return driver().topAlert() ? driver().topAlert()->message() : "<no alert>"; }
    bool transfersRunning() { return CoreServices::transferCenter()->examMp3IsLoading(); }
    // A row outside the list throws from at() instead of reading past its end.
    const std::shared_ptr<Lesson>& lesson(int row) { return book->lessons.at(static_cast<std::size_t>(row)); }
    // Compares the lesson id alone, not the book, so ids must differ between the books a test
    // uses.
    bool listed(std::int64_t id)
    {
        for (const auto& own : DataSource::sharedDataSource()->ExamLessonsArray)
            if (own->lessonId == id) return true;
        return false;
    }

    std::shared_ptr<Book> book = makeBook();
    std::shared_ptr<ExamsViewController> screen;
    std::shared_ptr<ui::NavigationController> navigation;
};

// Rows follow the served ids, so row 0 is material 1. The button reads "下载" (download) at first,
// "取消" (cancel) while the row is in the queue and "删除" (delete) once the file is there.
TEST_F(ExamsScreenTest, ThreeDownloadsRunSideBySideAndAFourthWaitsForOneToFinish)
{
    serveList(4);
    const std::string first = patternBytes(300000);
    serveMp3(1, first, /*stall=*/true);
    // Stalled replies stay unfinished until releaseStalls(), which keeps three places taken while
    // the fourth row is pressed.
    for (int id = 2; id <= 4; ++id) serveMp3(id, patternBytes(4000), /*stall=*/true);
    show();
    ASSERT_EQ(screen->tableView().numberOfRows(0), 4);
    for (int row = 0; row < 3; ++row) ASSERT_TRUE(press(row));
    EXPECT_EQ(title(1), "取消");
    EXPECT_FALSE(rowOf(screen->tableView(), 1)->progressView().isHidden());
    // The tap itself lands, hence ASSERT_TRUE; it is the queue that refuses. The alert says that
    // at most three lessons can download at a time, the title stays "下载" and the queue stays at 3.
    ASSERT_TRUE(press(3));
    EXPECT_EQ(alertMessage(), "最多同时只能下载3课！");
    EXPECT_EQ(title(3), "下载");
    EXPECT_EQ(screen->loadingArray().size(), 3u);
    driver().pressAlertButton(0);

    // All three requests are open before any is released, which shows that they run side by side
    // and not one after another.
    ASSERT_TRUE(waitFor([&] { return mp3Requests() == 3; }));
    server().releaseStalls();
    // Takes a reading of the bar at each poll, the last one included. Sorted readings mean the bar
    // never went back; equal neighbours are allowed.
    std::vector<double> bar;
    ASSERT_TRUE(waitFor([&] {
        bar.push_back(rowOf(screen->tableView(), 0)->progressView().progress());
        return title(0) == "删除";
    }));
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    EXPECT_EQ(readFile(mp3Of(kBookId, 1)), first);
    EXPECT_TRUE(listed(1));
    // Only row 0 is known to have finished. The other two may have ended too, so the size is 2 or
    // less, not exactly 2.
    EXPECT_LT(screen->loadingArray().size(), 3u);
    ASSERT_TRUE(press(3));
    // The small file may already be complete, so either "取消" or "删除" is right here.
    EXPECT_NE(title(3), "下载") << "a place in the queue came free";
}

// Button 1 goes on with the download and ends at "删除"; button 0 gives it up and returns the row to
// "下载".
TEST_F(ExamsScreenTest, OnMobileDataADownloadWaitsForTheAnswer)
{
    struct Case {
        int answer;
        const char* title;
    };
    for (const Case& c : {Case{1, "删除"}, Case{0, "下载"}}) {
        SCOPED_TRACE(c.title);
        net::Reachability::setStatus(net::Reachability::Status::MobileData);
        serveList(1);
        serveMp3(1, patternBytes(2000));
        // A new book gives the second round lessons without the ready status the first round left
        // behind.
        book = makeBook();
        show();
        // A baseline and not 0, because the first round's download may already be among the
        // counted requests.
        const std::size_t fetched = mp3Requests();
        ASSERT_TRUE(press(0));
        EXPECT_EQ(alertMessage(), "当前网络无WiFi，继续下载可能会被运营商收取流量费用");
        EXPECT_EQ(screen->loadingArray().size(), 1u) << "queued, not started";
        // Gives a request that did not wait for the answer time to reach the server before the
        // count is compared.
        driver().advance(0.5);
        EXPECT_EQ(mp3Requests(), fetched);
        ASSERT_TRUE(driver().pressAlertButton(c.answer));
        ASSERT_TRUE(waitForTitle(0, c.title));
        if (c.answer == 0) {
            EXPECT_EQ(lesson(0)->status, Lesson::kStatusMissing);
            EXPECT_TRUE(screen->loadingArray().empty());
        }
        // The old screen goes before the next round makes its own, and the downloaded file is
        // removed, or the row would start at "删除" and the press would ask about deleting.
        navigation.reset();
        screen.reset();
        fs::remove(mp3Of(kBookId, 1));
    }
}

// Stalled replies keep both transfers open when the status changes, so there is something to stop.
TEST_F(ExamsScreenTest, LosingWiFiMidDownloadStopsTheTransfersAndAsks)
{
    serveList(2);
    serveMp3(1, patternBytes(4000), /*stall=*/true);
    serveMp3(2, patternBytes(4000), /*stall=*/true);
    show();
    ASSERT_TRUE(press(0));
    ASSERT_TRUE(press(1));
    ASSERT_TRUE(transfersRunning());
    EXPECT_TRUE(screen->isWifiAble());
    net::Reachability::setStatus(net::Reachability::Status::MobileData);
    ASSERT_TRUE(waitFor([&] { return driver().topAlert() != nullptr; }));
    EXPECT_EQ(alertMessage(), "WiFi没啦？？继续下载吗？");
    // The transfers have stopped while the question is still open. The queue is emptied by answer
    // 0, which also returns the rows to "下载".
    EXPECT_FALSE(transfersRunning());
    driver().pressAlertButton(0);
    EXPECT_TRUE(screen->loadingArray().empty());
    EXPECT_EQ(title(0), "下载");
    EXPECT_EQ(lesson(1)->status, Lesson::kStatusMissing);

    // With no network at all there is no question to answer: the press brings the alert that the
    // connection failed. The short advance lets the new status arrive first.
    net::Reachability::setStatus(net::Reachability::Status::None);
    driver().advance(0.1);
    ASSERT_TRUE(press(0));
    EXPECT_EQ(alertMessage(), "网络连接失败，请检查网络！");
}

TEST_F(ExamsScreenTest, DeleteQuestionCancelledLeavesRunningDownloadsRunning)
{
    serveList(3);
    serveMp3(1, patternBytes(4000), /*stall=*/true);
    serveMp3(2, patternBytes(4000), /*stall=*/true);
    // The file is on disk before the screen opens, so row 2 starts at "删除" without a download.
    writeFile(mp3Of(kBookId, 3), "whole");
    show();
    EXPECT_EQ(title(2), "删除");
    ASSERT_TRUE(press(0));
    ASSERT_TRUE(press(1));
    ASSERT_TRUE(press(2));
    EXPECT_EQ(alertMessage(), "是否要删除该课程？");
    // The tag carries the row: the base value plus 2 for row 2.
    EXPECT_EQ(driver().topAlert()->tag(), ExamsViewController::kDeleteAlertTag + 2);
    driver().pressAlertButton(0);
    // The queue still holds rows 0 and 1; neither the question nor its answer 0 touched them.
    EXPECT_EQ(screen->loadingArray().size(), 2u);
    EXPECT_TRUE(transfersRunning());
    EXPECT_EQ(title(0), "取消");
    EXPECT_EQ(title(1), "取消");
    EXPECT_TRUE(fs::exists(mp3Of(kBookId, 3)));
}

TEST_F(ExamsScreenTest, DeleteRemovesTheFileResetsTheRegistryAndIsSavedAtOnce)
{
    serveList(2);
    writeFile(mp3Of(kBookId, 2), "whole");
    media().setDuration(mp3Of(kBookId, 2), 7.5);
    show();
    auto kept = lesson(1);
    // The file was written by hand, not downloaded, so its entry in the list is added and saved by
    // hand too. Without this the last check would hold even if deleting did nothing.
    DataSource::sharedDataSource()->ExamLessonsArray.push_back(kept);
    DataSource::sharedDataSource()->saveUserBooks();
    AVAudioTool::sharedAudio().initPlayerWithLesson(kept);
    // The name is the book's id, an underscore and the lesson's id. It has to be set here for the
    // empty name after the deletion to mean anything.
    ASSERT_EQ(AVAudioTool::sharedAudio().playingMusicFileName(), "12_2");
    ASSERT_TRUE(press(1));
    driver().pressAlertButton(1);
    EXPECT_FALSE(fs::exists(mp3Of(kBookId, 2)));
    EXPECT_EQ(title(1), "下载");
    EXPECT_EQ(AVAudioTool::sharedAudio().playingMusicFileName(), "");
    // Reads the list again from disk. The entry saved above would come back if the deletion had
    // changed only the list in memory.
    DataSource::sharedDataSource()->reLoginReSetListenExam();
    EXPECT_FALSE(listed(2)) << "the list on disk no longer holds it";
}

// The ids run from 3200 to 3202, so 3201 is row 1. No button is pressed: passing the lesson id to
// the screen is enough to start the download.
TEST_F(ExamsScreenTest, HomeworkMaterialIsScrolledToAndDownloaded)
{
    serveList(3, 3200);
    serveMp3(3201, patternBytes(5000));
    show("3201");
    ASSERT_TRUE(waitForTitle(1, "删除"));
    EXPECT_TRUE(listed(3201));
}

TEST_F(ExamsScreenTest, RepliesWithoutTheMaterialOrWithoutMaterials)
{
    serveList(2, 3200);
    // The list holds 3200 and 3201. The alert says the material is not there, yet both rows are
    // shown.
    show("999");
    EXPECT_EQ(alertMessage(), "没有该泛听");
    EXPECT_EQ(screen->tableView().numberOfRows(0), 2);
    driver().pressAlertButton(0);

    server().setReply("getExamList", {200, nlohmann::json{{"status", 0}, {"bookId", kBookId}, {"examList", nlohmann::json::array()}}.dump()});
    // The request goes out past the screen, through the shared manager, and the screen still
    // reacts to its reply. The alert says the list is empty.
    RequestManager::sharedRequestManager()->getExamLessonList(kBookId, 3);
    ASSERT_TRUE(waitFor([&] { return driver().topAlert() != nullptr; }));
    EXPECT_EQ(alertMessage(), "试卷列表为空");
    EXPECT_EQ(screen->tableView().numberOfRows(0), 2) << "the list keeps its content";
}

TEST_F(ExamsScreenTest, AFailedListOffersARetry)
{
    server().setReply("getExamList", {500, "down"});
    // Ends on the alert, as the table stays hidden after the failed reply.
    show();
    EXPECT_EQ(alertMessage(), "加载课程列表失败，请重试!");
    // The good reply has to be in place before button 1 asks for the list again.
    serveList(2);
    driver().pressAlertButton(1);
    ASSERT_TRUE(waitFor([&] { return !screen->tableView().isHidden(); }));
    EXPECT_EQ(screen->tableView().numberOfRows(0), 2);
}

TEST_F(ExamsScreenTest, DownloadsWithoutLengthSucceedAndCutOnesAddNothing)
{
    // The addresses point at the file server, which can leave out the length or break off a reply.
    serveList(2, 1, kBookId, files.baseUrl());
    schoolserver::FileServer::File chunked;
    chunked.bytes = patternBytes(70000);
    chunked.announceLength = false;
    files.setFile("/mp3/1.mp3", chunked);
    schoolserver::FileServer::File cut;
    cut.bytes = patternBytes(70000);
    // The connection ends after 20000 of 70000 bytes.
    cut.cutAfter = 20000;
    files.setFile("/mp3/2.mp3", cut);
    show();
    ASSERT_TRUE(press(0));
    ASSERT_TRUE(waitForTitle(0, "删除"));
    EXPECT_EQ(readFile(mp3Of(kBookId, 1)), chunked.bytes);
    ASSERT_TRUE(press(1));
    ASSERT_TRUE(waitFor([&] { return driver().topAlert() != nullptr; }));
    EXPECT_EQ(driver().topAlert()->title(), "失败");
    EXPECT_EQ(alertMessage(), "下载音频文件失败");
    EXPECT_EQ(title(1), "下载");
    // The failure of the second download leaves the first one's entry alone and also frees its own
    // place in the queue.
    EXPECT_TRUE(listed(1));
    EXPECT_FALSE(listed(2));
    EXPECT_TRUE(screen->loadingArray().empty());
}

TEST_F(ExamsScreenTest, AnAddressThatIsNotHttpFailsUnfetched)
{
    // The list itself arrives as usual; only the material's address has another scheme. The press
    // ends in the same alert as a broken download, with the status missing and no entry in the
    // list.
    serveList(1, 1, kBookId, "ftp://127.0.0.1");
    show();
    ASSERT_TRUE(press(0));
    ASSERT_TRUE(waitFor([&] { return driver().topAlert() != nullptr; }));
    EXPECT_EQ(alertMessage(), "下载音频文件失败");
    EXPECT_EQ(lesson(0)->status, Lesson::kStatusMissing);
    EXPECT_FALSE(listed(1));
}

TEST_F(ExamsScreenTest, APartBesideAWholeFileIsNotDownloaded)
{
    serveList(2, 5);
    writeFile(mp3Of(kBookId, 5), "whole");
    // Only a file under the final name counts as downloaded, so row 1 still offers "下载" although a
    // ".part" file lies beside the whole one.
    writeFile(mp3Of(kBookId, 6) + ".part", "half");
    show();
    EXPECT_EQ(title(0), "删除");
    EXPECT_EQ(title(1), "下载");
}

TEST_F(ExamsScreenTest, StoredMaterialsShowWithoutARequestAndAReadyRowOpensThePlayer)
{
    // The book brings its lessons with it, so the table appears with no reply prepared and no
    // request made.
    book->lessons = {material(kBookId, 1, "Stored")};
    book->lessons[0]->status = Lesson::kStatusReady;
    writeFile(mp3Of(kBookId, 1), "whole");
    show();
    EXPECT_TRUE(server().requests().empty());
    // Selecting the row, not pressing its button, opens the player with this material loaded. The
    // cast gives null if another kind of screen is on top.
    ASSERT_TRUE(testsupport::TableDriver(driver()).selectRow(screen->tableView(), {0, 0}));
    EXPECT_EQ(AVAudioTool::sharedAudio().playingMusicFileName(), "12_1");
    EXPECT_NE(dynamic_cast<ListenExerciseController*>(navigation->topViewController()), nullptr);
}

}  // namespace exams_view_controller_test
} // namespace listeningtest
