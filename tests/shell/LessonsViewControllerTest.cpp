// The lesson list: statuses, the download road (archive, then package), cancel, delete, opening a lesson.
#include "ShelfScreenTest.h"

#include "core/Result.h"
#include "core/request/RequestType.h"
#include "core/transfer/TransferCenter.h"
#include "listening/ListenViewController.h"
#include "platform/net/FileDownload.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ProgressView.h"
#include "shell/LessonsInfoCell.h"
#include "shell/LessonsViewController.h"
#include "support/HostScreenRendering.h"
#include "support/TableDriver.h"

#include <QImage>

#include <algorithm>

namespace shelltest {
namespace lessons_view_controller_test {

// Hears the shared request manager, to know when a reply arrived that no screen follows.
class Heard : public RequestManagerDelegate {
public:
    void requestTypeDidFinish(int type, const RequestObject&, const RequestObject&) override { types.push_back(type); }
    void requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&) override
    {
        types.push_back(type);
    }
    // Successes and failures go into the same list, so this says that an answer came, not that it
    // was a good one.
    bool heard(int type) const { return std::count(types.begin(), types.end(), type) > 0; }
    std::vector<int> types;
};

// Shows one book's lesson list and works it through its rows. What the server sends and which
// package files exist has to be settled before `showBook`, because the statuses are worked out
// when the list arrives. The screen fills the lessons into the shared `book`, so `lesson(row)` and
// the row helpers are usable only after that.
class LessonsScreenTest : public ShelfScreenTest {
protected:
    // A book of `count` lessons known to the screen once request 7 answers.
    std::shared_ptr<LessonsViewController> showBook(int count, int lessonIndex = -1)
    {
        serveLessons(count);
        screen = std::make_shared<LessonsViewController>(book, lessonIndex);
        navigation = driver().showInNavigation(screen);
        // The table stays hidden until the list is there, which makes its appearance the sign of
        // readiness. A fatal assertion cannot be used in a function that returns a value, so a
        // missing list is recorded and the test goes on.
        EXPECT_TRUE(waitFor([&] { return !screen->tableView().isHidden(); }));
        return screen;
    }
    // `at` throws for a row that has not been loaded, where indexing would read past the end.
    std::shared_ptr<Lesson> lesson(int row) const { return book->lessons.at(static_cast<std::size_t>(row)); }
    std::string title(int row) { return buttonTitle(screen->tableView(), row); }
    // The result tells that the tap was delivered to the button, not that the press had an effect.
    bool pressRowButton(int row) { return driver().tap(rowOf(screen->tableView(), row)->statusButton()); }
    bool waitForTitle(int row, const std::string& expected)
    {
        return waitFor([&] { return title(row) == expected; });
    }
    bool waitForRequests(const std::string& action, std::size_t count)
    {
        // At least `count`, so a surplus request does not make the wait hang; tests that allow no
        // more check the exact number themselves.
        return waitFor([&] { return requestsFor(action) >= count; });
    }
    void listen()
    {
        heard = std::make_shared<Heard>();
        RequestManager::sharedRequestManager()->addDelegate(heard);
    }

    std::shared_ptr<Book> book = makeBook(kBookIndex);
    std::shared_ptr<LessonsViewController> screen;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<Heard> heard;
};

TEST_F(LessonsScreenTest, StatusesComeFromTheListAndTheWholePackageFiles)
{
    // The probe stands in for lessons the screen has yet to load: the two ids are enough to work
    // out a path. It is used for 501 with a whole package and then for 502 with a part only.
    auto probe = std::make_shared<Lesson>();
    probe->bookIndexID = kBookIndex;
    probe->lessonId = kFirstLessonId + 1;
    writeFile(packagePath(probe), "package");
    probe->lessonId = kFirstLessonId + 2;
    writeFile(packagePath(probe) + ".part", "half a package");
    showBook(3);
    // Three rows are listed and the header still says 0, so its number is not counted from the
    // rows.
    EXPECT_EQ(screen->lessonsInfoCell().bookLessonNumberLabel().text(), "合计: 0课");
    EXPECT_EQ(title(0), "下载");
    EXPECT_EQ(title(1), "删除");
    EXPECT_EQ(title(2), "下载") << "a lone .part is downloadable";
    EXPECT_TRUE(screen->deleteBookButton().isHidden()) << "the book is not on the shelf";
    EXPECT_EQ(rowOf(screen->tableView(), 1)->lessonNameLabel().text(), "Lesson 2");
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

TEST_F(LessonsScreenTest, DownloadFetchesTheArchiveThenThePackageWithProgressAndPutsTheBookFirst)
{
    auto other = makeBook(5);
    DataSource::sharedDataSource()->addUserBook(other);
    // The seven extra bytes leave a short last piece, so a download that handles only full blocks
    // would not match in the comparison below.
    const std::string package = patternBytes(3 * 1024 * 1024 + 7);
    serveArchive(kFirstLessonId, 3);
    // The package is held back so that the row stays in its downloading state while the bar and
    // the buttons are examined.
    servePackage(package, /*stall=*/true);
    showBook(2);
    ASSERT_TRUE(pressRowButton(0));
    ASSERT_TRUE(waitForRequests("downloadEncryptedById", 1));
    // The package request has already been seen at this point, so the archive had been asked for
    // by then, and only once.
    EXPECT_EQ(requestsFor("/wavMetaLog/500.zip"), 1u);
    EXPECT_EQ(server().requests().front().action, "getLessonsByBookIdByOrder");
    ASSERT_TRUE(waitForTitle(0, "取消"));
    EXPECT_FALSE(rowOf(screen->tableView(), 0)->progressView().isHidden());
    // Starting the download has put the book on the shelf, and the button for deleting it appears
    // with that.
    EXPECT_FALSE(screen->deleteBookButton().isHidden());

    server().releaseStalls();
    std::vector<double> seen;
    ASSERT_TRUE(waitFor([&] {
        // The condition also samples the bar each time it is tried, but only while the row is
        // downloading, because the bar of a finished row is hidden and says nothing.
        if (title(0) == "取消") seen.push_back(rowOf(screen->tableView(), 0)->progressView().progress());
        return title(0) == "删除";
    }));
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(rowOf(screen->tableView(), 0)->progressView().isHidden());
    EXPECT_EQ(readFile(packagePath(lesson(0))), package);
    // The files are numbered from 1 and their contents from 0, so 1.wav.log2 holds "analysis 0". A
    // shift by one in unpacking would show here.
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(readFile(fs::path(lessonDir(lesson(0))) / (std::to_string(k) + ".wav.log2")),
                  "analysis " + std::to_string(k - 1));
    // The archive is only a means: once unpacked it is removed.
    EXPECT_FALSE(fs::exists(EVGetPathWithType(EVPathTypeLessonLogZip, std::shared_ptr<const Lesson>(lesson(0))).value()));
    const auto& shelf = DataSource::sharedDataSource()->userBookIndexIDs;
    // Book 5 was on the shelf first, so 77 in front shows that the download moved its book ahead.
    EXPECT_EQ(shelf, (std::vector<std::string>{"77", "5"}));
    ASSERT_NE(driver().topAlert(), nullptr);
    // The row number is added to the tag, so the alert's answer can be traced to its lesson; this
    // is row 0.
    EXPECT_EQ(driver().topAlert()->tag(), LessonsViewController::kOpenLessonAlertTag + 0);
}

TEST_F(LessonsScreenTest, PackageCutMidwayResumesToTheIdenticalFile)
{
    const std::string package = patternBytes(900000);
    serveArchive(kFirstLessonId, 1);
    int calls = 0;
    server().setHandler("downloadEncryptedById", [&](const schoolserver::SchoolServer::Request&) {
        schoolserver::SchoolServer::Reply reply;
        reply.etag = "\"pkg-1\"";  // both answers are of the same file
        if (calls++ == 0) {
            // The reply announces 900000 bytes and ends after 300000, so the client can tell a
            // broken connection from a complete file.
            reply.body = package.substr(0, 300000);
            reply.closeEarly = true;
            reply.announced = package.size();
        } else {
            reply.file = std::make_shared<const std::string>(package);
        }
        return reply;
    });
    showBook(1);
    ASSERT_TRUE(pressRowButton(0));
    ASSERT_TRUE(waitFor([&] { return driver().topAlert() != nullptr; }));
    EXPECT_EQ(driver().topAlert()->title(), "失败");
    EXPECT_EQ(driver().topAlert()->message(), "下载课程 Lesson 1 失败, 请重试。网络连接中断");
    EXPECT_EQ(title(0), "下载");
    // The failure alert has to go before the row's button can be pressed again.
    ASSERT_TRUE(driver().pressAlertButton(0));
    ASSERT_TRUE(pressRowButton(0));
    ASSERT_TRUE(waitForTitle(0, "删除"));
    // Bytes 0 to 299999 are in the part file, so the second request starts at 300000, the first
    // one missing. An open end asks for everything after it.
    EXPECT_EQ(server().requests().back().range, "bytes=300000-");
    EXPECT_EQ(readFile(packagePath(lesson(0))), package);
}

TEST_F(LessonsScreenTest, WholePartAnswered416EndsReady)
{
    const std::string package = patternBytes(200000);
    servePackage(package);
    serveLessons(1);
    auto first = std::make_shared<Lesson>();
    first->bookIndexID = kBookIndex;
    first->lessonId = kFirstLessonId;
    // The part already holds all 200000 bytes, the last being number 199999. Continuing it asks
    // from byte 200000, which lies outside the file, and HTTP answers such a range with 416. That
    // answer has to count as completion here.
    writeFile(packagePath(first) + ".part", package);
    // The record saved beside the part carries the full length, the same 200000, against which the
    // part can be recognised as whole.
    ASSERT_TRUE(net::FileDownload::saveVersion(packagePath(first) + ".part", {"", "", 200000}));
    showBook(1);
    ASSERT_TRUE(pressRowButton(0));
    ASSERT_TRUE(waitForTitle(0, "删除"));
    EXPECT_EQ(readFile(packagePath(lesson(0))), package);
}

TEST_F(LessonsScreenTest, FailedPackageShowsDownloadAndNamesTheLesson)
{
    server().setReply("downloadEncryptedById", {404, "gone"});
    showBook(2);
    ASSERT_TRUE(pressRowButton(1));
    ASSERT_TRUE(waitFor([&] { return driver().topAlert() != nullptr; }));
    EXPECT_EQ(driver().topAlert()->message(), "下载课程 Lesson 2 失败, 请重试。服务器暂时无法提供该文件")
        << "a reason of our own, not the transfer library's English";
    EXPECT_EQ(title(1), "下载");
    // The body of the 404 is text from the server and may not end up in the package's place.
    EXPECT_FALSE(fs::exists(packagePath(lesson(1))));
}

TEST_F(LessonsScreenTest, AnAnalysisArchiveThatDoesNotExtractIsAFailedDownload)
{
    schoolserver::SchoolServer::Reply damaged;
    // A ZIP file keeps its directory at the end, so the first 60 bytes transfer without an error
    // and fail only when they are unpacked.
    damaged.file = std::make_shared<const std::string>(analysisArchive(3).substr(0, 60));
    server().setFile("/wavMetaLog/" + std::to_string(kFirstLessonId) + ".zip", damaged);
    servePackage(patternBytes(1000));
    showBook(1);
    ASSERT_TRUE(pressRowButton(0));
    ASSERT_TRUE(waitFor([&] { return driver().topAlert() != nullptr; }));
    EXPECT_EQ(driver().topAlert()->message(), "下载失败，请重试");
    EXPECT_EQ(title(0), "下载");
    EXPECT_EQ(requestsFor("downloadEncryptedById"), 0u) << "no package without its analysis";
    // Neither an analysis file nor the damaged archive may stay behind, or a later attempt could
    // take them for good ones.
    EXPECT_FALSE(fs::exists(fs::path(lessonDir(lesson(0))) / "1.wav.log2"));
    EXPECT_FALSE(fs::exists(EVGetPathWithType(EVPathTypeLessonLogZip, std::shared_ptr<const Lesson>(lesson(0))).value()));
}

TEST_F(LessonsScreenTest, CancelAtFortyPercentKeepsThePartAndTheNextDownloadAsksOnlyForTheRest)
{
    const std::string package = patternBytes(1000000);
    // 1000000 * 4 / 10 is 400000 in whole numbers, the length expected of the part file and the
    // start of the next range.
    const std::size_t sent = package.size() * 4 / 10;
    int calls = 0;
    server().setHandler("downloadEncryptedById", [&](const schoolserver::SchoolServer::Request&) {
        schoolserver::SchoolServer::Reply reply;
        reply.etag = "\"pkg-1\"";  // both answers are of the same file
        if (calls++ == 0) {  // 40 % of the package, then the connection waits
            reply.body = package.substr(0, sent);
            reply.closeEarly = true;
            reply.announced = package.size();
            // The connection stays open after the 40 %, so the download neither fails nor advances
            // until the test cancels it.
            reply.holdBeforeClose = true;
        } else {
            reply.file = std::make_shared<const std::string>(package);
        }
        return reply;
    });
    showBook(1);
    ASSERT_TRUE(pressRowButton(0));
    ASSERT_TRUE(waitForTitle(0, "取消"));
    const fs::path part = packagePath(lesson(0)) + ".part";
    // The reply announces the whole package and sends 40 % of it.
    const double allSent = static_cast<double>(sent) / static_cast<double>(package.size());
    // Waits until all the bytes sent have been counted, because an earlier cancel would leave a
    // shorter part. The small margin allows for rounding in the division.
    ASSERT_TRUE(waitFor([&] { return lesson(0)->downloadProgress >= allSent - 1e-9; }));
    // The same button starts and cancels. The title, the status and the list of running downloads
    // are checked right after the press, without letting any time pass.
    ASSERT_TRUE(pressRowButton(0));
    EXPECT_EQ(title(0), "下载") << "at once";
    EXPECT_EQ(lesson(0)->status, Lesson::kStatusDownloadable);
    EXPECT_TRUE(CoreServices::transferCenter()->runningDownloads().empty());
    // Only now does the held connection end. Its late result has to find the download cancelled
    // and raise no alert.
    server().releaseStalls();
    driver().settle();
    EXPECT_EQ(driver().topAlert(), nullptr) << "a cancel is no failure";
    // The cancelled transfer closes its file once its connection ends.
    ASSERT_TRUE(waitFor([&] { return fs::file_size(part) == sent; })) << "the partly written file stays";
    EXPECT_TRUE(readFile(part) == package.substr(0, sent));

    ASSERT_TRUE(pressRowButton(0));
    ASSERT_TRUE(waitForTitle(0, "删除"));
    ASSERT_EQ(requestsFor("downloadEncryptedById"), 2u);
    EXPECT_EQ(server().requests().back().range, "bytes=" + std::to_string(sent) + "-");
    EXPECT_EQ(readFile(packagePath(lesson(0))), package);
}

TEST_F(LessonsScreenTest, SecondPressWhileTheArchiveIsFetchedSendsNothing)
{
    listen();
    schoolserver::SchoolServer::Reply slow;
    slow.file = std::make_shared<const std::string>(analysisArchive(1));
    // The archive is held, so the second press falls into the time before any package request
    // exists.
    slow.stall = true;
    server().setFile("/wavMetaLog/500.zip", slow);
    servePackage(patternBytes(1000));
    showBook(1);
    ASSERT_TRUE(pressRowButton(0));
    ASSERT_TRUE(waitForRequests("/wavMetaLog/500.zip", 1));
    // The tap itself is delivered, so this is true even though nothing may follow; the two counts
    // at the end are what show that the press was ignored.
    ASSERT_TRUE(pressRowButton(0));
    server().releaseStalls();
    ASSERT_TRUE(waitForTitle(0, "删除"));
    EXPECT_EQ(requestsFor("/wavMetaLog/500.zip"), 1u);
    EXPECT_EQ(requestsFor("downloadEncryptedById"), 1u);
}

TEST_F(LessonsScreenTest, LeavingBeforeTheArchiveAnswersUnpacksNothingAndSendsNoPackageRequest)
{
    listen();
    serveArchive(kFirstLessonId, 2);
    schoolserver::SchoolServer::Reply slow;
    slow.file = std::make_shared<const std::string>(analysisArchive(2));
    slow.stall = true;
    // Takes the place of the prompt archive reply at the same path with one that waits, so the
    // screen can be left before the answer.
    server().setFile("/wavMetaLog/500.zip", slow);
    showBook(1);
    ASSERT_TRUE(pressRowButton(0));
    ASSERT_TRUE(waitForRequests("/wavMetaLog/500.zip", 1));
    // Pushing another screen on top is enough to count as leaving; the list still exists
    // underneath it.
    navigation->pushViewController(std::make_shared<ListenViewController>(book, lesson(0)), false);
    driver().settle();
    server().releaseStalls();
    // No row changes for this reply, so the listener is the only way to know that it has arrived.
    ASSERT_TRUE(waitFor([&] { return heard->heard(kRequestTypeDownloadLog2Zip); }));
    // Gives a package request that should not be sent the chance to go out before it is counted.
    driver().settle();
    EXPECT_EQ(requestsFor("downloadEncryptedById"), 0u);
    EXPECT_FALSE(fs::exists(fs::path(lessonDir(lesson(0))) / "1.wav.log2"));
    navigation->popViewController(false);
    ASSERT_TRUE(waitForTitle(0, "下载"));
}

TEST_F(LessonsScreenTest, AReplyForAnotherBooksLessonChangesNoRow)
{
    servePackage(patternBytes(1000));
    showBook(1);
    listen();
    auto foreign = std::make_shared<Lesson>();
    // The lesson id is the same 500 as in row 0 and only the book differs, so a screen comparing
    // lesson ids alone would update the wrong row.
    foreign->bookIndexID = kBookIndex + 1;
    foreign->lessonId = kFirstLessonId;
    foreign->status = Lesson::kStatusDownloadable;
    // Goes straight to the request manager, past the screen, so the screen did not start this
    // download and merely hears its reply.
    RequestManager::sharedRequestManager()->downloadLessonPackage(foreign);
    ASSERT_TRUE(waitFor([&] { return heard->heard(kRequestTypeDownloadEncryptedById); }));
    // The request manager does mark the foreign lesson as ready, which shows that the download
    // succeeded and that row 0 was left alone on purpose.
    EXPECT_EQ(foreign->status, Lesson::kStatusReady);
    EXPECT_EQ(title(0), "下载");
    EXPECT_EQ(driver().topAlert(), nullptr);
}

TEST_F(LessonsScreenTest, DeletingAReadyLessonRemovesThePackageAndKeepsTheFolder)
{
    servePackage(patternBytes(1000));
    showBook(2);
    ASSERT_TRUE(pressRowButton(1));
    ASSERT_TRUE(waitForTitle(1, "删除"));
    ASSERT_TRUE(driver().pressAlertButton(0));  // the choice after the download
    // A file in the lesson's folder beside the package; deleting the lesson may take the package
    // only.
    writeFile(fs::path(lessonDir(lesson(1))) / "1.wav", "sentence");
    ASSERT_TRUE(pressRowButton(1));
    ASSERT_NE(driver().topAlert(), nullptr);
    EXPECT_EQ(driver().topAlert()->tag(), LessonsViewController::kDeleteLessonAlertTag + 1);
    EXPECT_EQ(driver().topAlert()->message(), "是否要删除该课程？");
    // Button 1 confirms the deletion. The row's change is checked at once, as no request is
    // involved.
    ASSERT_TRUE(driver().pressAlertButton(1));
    EXPECT_EQ(title(1), "下载");
    EXPECT_FALSE(fs::exists(packagePath(lesson(1))));
    EXPECT_TRUE(fs::exists(fs::path(lessonDir(lesson(1))) / "1.wav"));
}

TEST_F(LessonsScreenTest, DeletingTheBookMidDownloadCancelsPopsCachesTheBookAndKeepsUnsentResults)
{
    auto data = DataSource::sharedDataSource();
    // Two results of the same book that differ only in whether they were uploaded.
    auto sent = std::make_shared<Result>(), waiting = std::make_shared<Result>();
    sent->bookIndexID = waiting->bookIndexID = kBookIndex;
    sent->isResultUpload = true;
    data->saveNewResult(sent);
    data->saveNewResult(waiting);
    servePackage(patternBytes(100000), /*stall=*/true);
    // `showBook` would make the list the bottom screen, which cannot be popped, so this test puts
    // a plain one under it.
    auto root = std::make_shared<ui::ViewController>();
    navigation = driver().showInNavigation(root);
    serveLessons(2);
    screen = std::make_shared<LessonsViewController>(book);
    navigation->pushViewController(screen, false);
    ASSERT_TRUE(waitFor([&] { return !screen->tableView().isHidden(); }));
    ASSERT_TRUE(pressRowButton(0));
    ASSERT_TRUE(waitForTitle(0, "取消"));
    ASSERT_TRUE(driver().tap(screen->deleteBookButton()));
    ASSERT_NE(driver().topAlert(), nullptr);
    EXPECT_EQ(driver().topAlert()->message(), "确定要删除Book 77吗?");
    ASSERT_TRUE(driver().pressAlertButton(1));
    driver().advance(1);
    EXPECT_EQ(navigation->topViewController(), root.get());
    EXPECT_EQ(lesson(0)->status, Lesson::kStatusDownloadable);
    EXPECT_TRUE(CoreServices::transferCenter()->runningDownloads().empty());
    // The book leaves the shelf but stays available from the cache as the very same object, while
    // its package folder is gone from the disk.
    EXPECT_EQ(data->userBookWithBookIndexID(kBookIndex), nullptr);
    EXPECT_EQ(data->cacheBookWithBookIndexID(kBookIndex), book);
    EXPECT_FALSE(fs::exists(EVGetPathWithType(EVPathTypeBookPackageDir, std::shared_ptr<const Book>(book)).value()));
    // Of the two results only the one not yet uploaded remains, as deleting it would lose the
    // pupil's work.
    EXPECT_EQ(data->userResults[DataSource::userKeyFor("parlora", 42)], (std::vector<std::shared_ptr<Result>>{waiting}));
    server().releaseStalls();
}

TEST_F(LessonsScreenTest, OfflineRefreshReadiesWholePackagesFromTheThirdLessonOn)
{
    // Has to be set before the screen appears, because it decides whether the list is requested or
    // refreshed from the files.
    net::Reachability::setFixedAnswer(false);
    for (int i = 0; i < 5; ++i) {
        auto item = std::make_shared<Lesson>();
        item->bookIndexID = kBookIndex;
        item->lessonIndexID = i;
        item->lessonId = kFirstLessonId + i;
        item->lessonName = "Lesson " + std::to_string(i + 1);
        item->status = Lesson::kStatusDownloadable;
        // All five lessons have a package file, but the last one is empty and so does not count as
        // whole.
        writeFile(packagePath(item), i == 4 ? "" : "package");
        book->lessons.push_back(item);
    }
    // Marks the lessons above as the book's complete list, so it can be shown without a request.
    book->hasLessonList = true;
    screen = std::make_shared<LessonsViewController>(book);
    navigation = driver().showInNavigation(screen);
    ASSERT_TRUE(waitFor([&] { return !screen->tableView().isHidden(); }));
    // Rows 0 and 1 keep the status they were given although their files are whole; rows 2 and 3
    // become ready; row 4 does not, its file being empty.
    EXPECT_EQ((std::vector<std::string>{title(0), title(1), title(2), title(3), title(4)}),
              (std::vector<std::string>{"下载", "下载", "删除", "删除", "下载"}));
    EXPECT_EQ(requestsFor("getLessonsByBookIdByOrder"), 0u);
}

TEST_F(LessonsScreenTest, LessonIndexDownloadsOnlyADownloadableLessonInRangeAndOnlyOnFirstShowing)
{
    servePackage(patternBytes(1000));
    auto ready = std::make_shared<Lesson>();
    ready->bookIndexID = kBookIndex;
    ready->lessonId = kFirstLessonId + 1;
    writeFile(packagePath(ready), "package");
    schoolserver::SchoolServer::Reply slow;
    slow.file = std::make_shared<const std::string>(analysisArchive(1));
    // Holding the archive keeps a started download in the running list long enough to be counted.
    slow.stall = true;
    server().setFile("/wavMetaLog/500.zip", slow);
    // A reference to the live list, not a copy, so each later check sees the state of that moment.
    const auto& running = CoreServices::transferCenter()->runningDownloads();
    struct Case {
        int index;
        std::size_t archives;
    };
    std::size_t archives = 0;
    // With two lessons, 0 can be downloaded, 1 already has its package, 9 is out of range and -1
    // names none, so only the first case starts anything.
    for (const Case& c : {Case{0, 1}, Case{1, 0}, Case{9, 0}, Case{-1, 0}}) {
        book = makeBook(kBookIndex);
        showBook(2, c.index);
        archives += c.archives;
        EXPECT_EQ(running.size(), c.archives) << c.index;
        EXPECT_EQ(screen->lessonIndex(), c.index);
        navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
        // Leaving the screen clears the index, and this keeps the return below from starting the
        // same download again.
        EXPECT_EQ(screen->lessonIndex(), -1);
        navigation->popViewController(false);
        ASSERT_TRUE(waitFor([&] { return !screen->tableView().isHidden(); }));
        EXPECT_EQ(running.size(), c.archives) << "again on return: " << c.index;
        // The server's record runs through all the rounds, so the total expected so far is
        // compared rather than this round's share.
        ASSERT_TRUE(waitFor([&] { return requestsFor("/wavMetaLog/") == archives; }));
        server().releaseStalls();
        // The next round counts the running downloads from zero, so this one has to be over first.
        ASSERT_TRUE(waitFor([&] { return running.empty(); }));
    }
}

TEST_F(LessonsScreenTest, ListFailureOffersRetryAndDuringAPullRefreshesOffline)
{
    server().setReply("getLessonsByBookIdByOrder", {500, ""});
    screen = std::make_shared<LessonsViewController>(book);
    navigation = driver().showInNavigation(screen);
    ASSERT_TRUE(waitFor([&] { return driver().topAlert() != nullptr; }));
    EXPECT_EQ(driver().topAlert()->tag(), LessonsViewController::kRetryAlertTag);
    EXPECT_EQ(driver().topAlert()->message(), "加载课程列表失败，请重试!");
    EXPECT_TRUE(screen->tableView().isHidden());
    // The good answer has to be in place before the retry button is pressed, since the press sends
    // the request.
    serveLessons(2);
    ASSERT_TRUE(driver().pressAlertButton(1));
    ASSERT_TRUE(waitFor([&] { return !screen->tableView().isHidden(); }));
    // The failed request and the retry make two; the pull further down makes three.
    EXPECT_EQ(requestsFor("getLessonsByBookIdByOrder"), 2u);

    server().setReply("getLessonsByBookIdByOrder", {500, ""});
    // Calls the header's callback directly instead of simulating a drag. A failure during a pull
    // has to keep the rows and raise no alert, unlike the first load.
    screen->tableExtendLoadViewDidDragToLoad(screen->headerLoadView());
    EXPECT_TRUE(screen->isRefreshing());
    ASSERT_TRUE(waitFor([&] { return !screen->isRefreshing(); }));
    EXPECT_EQ(requestsFor("getLessonsByBookIdByOrder"), 3u);
    EXPECT_EQ(driver().topAlert(), nullptr);
    EXPECT_FALSE(screen->tableView().isHidden());
}

TEST_F(LessonsScreenTest, AReadyLessonOpensDictationOrFollowReadingAndOthersOnlyLoseTheirSelection)
{
    std::vector<std::pair<std::shared_ptr<Book>, std::shared_ptr<Lesson>>> made;
    // The maker records what it was given and returns a plain screen, so opening follow-reading
    // can be checked without its real screen. It refers to the local `made`, so it may only be
    // called during this test.
    ScreenMakers::setExercise([&](std::shared_ptr<Book> b, std::shared_ptr<Lesson> l) {
        made.emplace_back(b, l);
        return std::make_shared<ui::ViewController>();
    });
    auto first = std::make_shared<Lesson>();
    first->bookIndexID = kBookIndex;
    first->lessonId = kFirstLessonId + 1;
    // Only the second lesson gets a package, which leaves row 0 as the one that is not ready.
    writeFile(packagePath(first), "package");
    DataSource::sharedDataSource()->addUserBook(makeBook(3));
    DataSource::sharedDataSource()->addUserBook(book);
    showBook(2);
    testsupport::TableDriver table(driver());

    ASSERT_TRUE(table.selectRow(screen->tableView(), {1, 0}));
    EXPECT_EQ(driver().topAlert(), nullptr) << "a lesson that is not ready opens nothing";
    EXPECT_FALSE(screen->tableView().indexPathForSelectedRow());

    ASSERT_TRUE(table.selectRow(screen->tableView(), {1, 1}));
    ASSERT_NE(driver().topAlert(), nullptr);
    EXPECT_EQ(driver().topAlert()->tag(), LessonsViewController::kOpenLessonAlertTag + 1);
    // In this alert button 2 opens the dictation and button 1 follow-reading.
    ASSERT_TRUE(driver().pressAlertButton(2));
    driver().advance(1);
    auto* dictation = dynamic_cast<ListenViewController*>(navigation->topViewController());
    ASSERT_NE(dictation, nullptr);
    EXPECT_EQ(dictation->book(), book);
    EXPECT_EQ(dictation->lesson(), lesson(1));
    EXPECT_EQ(DataSource::sharedDataSource()->userBookIndexIDs.front(), "77");
    // The dictation cannot read the made-up package, and says so.
    ASSERT_NE(driver().topAlert(), nullptr);
    EXPECT_EQ(driver().topAlert()->message(), "读取课程包失败，请尝试重新下载该课程！");
    ASSERT_TRUE(driver().pressAlertButton(0));

    navigation->popViewController(false);
    ASSERT_TRUE(waitFor([&] { return !screen->tableView().isHidden(); }));
    ASSERT_TRUE(table.selectRow(screen->tableView(), {1, 1}));
    ASSERT_TRUE(driver().pressAlertButton(1));
    driver().advance(1);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].first, book);
    EXPECT_EQ(made[0].second, lesson(1));
    EXPECT_NE(navigation->topViewController(), screen.get());

    navigation->popViewController(false);
    ASSERT_TRUE(waitFor([&] { return !screen->tableView().isHidden(); }));
    ASSERT_TRUE(table.selectRow(screen->tableView(), {1, 1}));
    // The alert was raised while the lesson was ready, so the status has to be looked at again
    // when the choice is made, not only when the row is selected.
    lesson(1)->status = Lesson::kStatusDownloadable;  // deleted in between
    ASSERT_TRUE(driver().pressAlertButton(1));
    driver().advance(1);
    // Still the one call from before: the maker was not asked again, and the list stays on top.
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(navigation->topViewController(), screen.get());
}

TEST_F(LessonsScreenTest, APoppedScreenIsReleased)
{
    auto root = std::make_shared<ui::ViewController>();
    navigation = driver().showInNavigation(root);
    serveLessons(1);
    auto pushed = std::make_shared<LessonsViewController>(book);
    std::weak_ptr<LessonsViewController> weak = pushed;
    navigation->pushViewController(pushed, false);
    ASSERT_TRUE(waitFor([&] { return !pushed->tableView().isHidden(); }));
    // From here the test holds the screen only weakly, so its life depends on the navigation and
    // on whatever else still refers to it.
    pushed.reset();
    weak.lock()->navigationItem().leftBarButtonItem()->trigger();
    driver().advance(1);
    // The pop has finished by now. A callback or request that owned the screen would keep it alive
    // and fail this check.
    EXPECT_TRUE(weak.expired());
}

TEST_F(LessonsScreenTest, TheHostPaintsAListMidDownloadWithABlueBarOnAGreyTrackAndTheButtonsTitleAlone)
{
    servePackage(patternBytes(1000), /*stall=*/true);
    showBook(2);
    ASSERT_TRUE(pressRowButton(0));
    ASSERT_TRUE(waitForTitle(0, "取消"));
    // The held reply brings no progress, so the value is set by hand and the cell refreshed
    // explicitly; a bar at exactly one half makes the sample points below predictable.
    lesson(0)->downloadProgress = 0.5;
    LessonCell& cell = *rowOf(screen->tableView(), 0);
    screen->refreshLessonCell(cell, lesson(0).get());
    driver().settle();

    TempDir folder("parlora-lessons");
    const auto file = folder.path() / "lessons.png";
    ASSERT_TRUE(testsupport::saveScreenPng(file, 2));
    QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull());
    const ui::Rect bar = cell.progressView().convertRectTo(cell.progressView().bounds(), nullptr);
    // The picture is saved at twice the size, so the bar's place in the window is doubled to get
    // pixels; y is the middle of the bar.
    const int y = static_cast<int>((bar.origin.y + bar.size.height / 2) * 2);
    // At half progress the point at 25 % of the width lies in the fill and the one at 75 % in the
    // bare track.
    const QColor fill = image.pixelColor(static_cast<int>((bar.origin.x + bar.size.width * 0.25) * 2), y);
    const QColor track = image.pixelColor(static_cast<int>((bar.origin.x + bar.size.width * 0.75) * 2), y);
    // Grey has equal red and blue, so a margin of 80 rules out an unfilled bar.
    EXPECT_GT(fill.blue(), fill.red() + 80) << "blue fill";
    EXPECT_GT(track.lightness(), 200) << "light track";
    // White has a lightness of 255, so the upper bound keeps the track apart from the row behind
    // it.
    EXPECT_LT(track.lightness(), 240) << "a track that shows on the white row";
    EXPECT_EQ(cell.percentLabel().text(), "50%");
    EXPECT_FALSE(cell.percentLabel().isHidden());
    EXPECT_FALSE(cell.statusButton().currentBackgroundImage()) << "no picture under the title";
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
    server().releaseStalls();
}

}  // namespace lessons_view_controller_test
} // namespace shelltest
