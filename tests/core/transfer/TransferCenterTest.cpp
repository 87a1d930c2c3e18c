/*
 * Exercises downloads, uploads and picture loading from the call on RequestManager or
 * TransferCenter to the report the screens would get. The attached center does the transfers
 * against two local servers: server delivers files and takes recordings, while school answers the
 * school's calls. Reports come back to Listener, and the tests compare them with the lesson or
 * result status, the files on disk and the requests the servers saw. The configuration and
 * DataSource are shared by the process, so the fixture fills them before a test.
 */
#include "TestImages.h"
#include "TransferFixture.h"

#include "core/AppInfo.h"
#include "core/Book.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/Result.h"
#include "core/StoragePaths.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "core/transfer/EVImageCache.h"
#include "core/transfer/EncodedImage.h"
#include "core/transfer/FileDownloader.h"
#include "core/transfer/FileUploader.h"
#include "core/transfer/TransferCenter.h"
#include "core/transfer/WordMediaPreloader.h"
#include "core/vocabulary/TwoMinutesInfo.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/OperationQueue.h"
#include "schoolserver/SchoolServer.h"

#include <vector>

namespace transfer_center_test {

// One end report. Failures and successes share a single list, so tests can check their number and
// order together; result stays empty on failure.
struct Outcome {
    bool failed = false;
    int type = -1;
    RequestObject result;
    RequestObject userData;
};

// Records reports together with the state at the moment they came, which could not be recovered
// afterwards: the lesson's status during progress and the number of ends already seen during an
// upload.
class Listener : public RequestManagerDelegate {
public:
    void requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject& userData) override
    {
        outcomes.push_back({true, type, {}, userData});
    }
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override
    {
        outcomes.push_back({false, type, result, userData});
    }
    void requestTypeRefreshProgress(int type, double value, const std::shared_ptr<FileDownloader>& downloader) override
    {
        progress.push_back(value);
        progressType = type;
        // Downloads that carry something other than a lesson, such as a book, add progress but no
        // status, so the two lists need not be equally long.
        if (auto lesson = downloader->userData.object<Lesson>())
            statusDuringProgress.push_back(lesson->status);
    }
    void requestTypeUpLoading(int type, std::int64_t count, const std::shared_ptr<Result>&) override
    {
        uploading.push_back(count);
        uploadingType = type;
        // Runs parallel to uploading: entry i tells how many ends had been reported when count i
        // arrived.
        outcomesBeforeUpload.push_back(outcomes.size());
    }

    std::vector<Outcome> outcomes;
    std::vector<double> progress;
    std::vector<int> statusDuringProgress;
    int progressType = -1;
    std::vector<std::int64_t> uploading;
    std::vector<std::size_t> outcomesBeforeUpload;
    int uploadingType = -1;
};

class TransferCenterTest : public TransferFixture {
protected:
    static constexpr const char* kCentralCall = "/estore/webinterface/webcall.action";

    TransferCenterTest()
    {
        // Started first, because its address goes into the account below.
        school.start();
        // Both addresses lead to the same server. The image host adds /covers/, so a cover named
        // new.png is requested as /covers/new.png.
        nlohmann::json config = {
            {"servers", {{"central", server.baseUrl()}, {"imageHost", server.baseUrl() + "/covers/"}}},
            {"envelope", {{"salt1Default", "d3f1"}, {"salt2", "s4lt"}}},
            {"upload", {{"signingConstant", "00112233445566778899AABBCCDDEEFF"}}}};
        fnd::Configuration::setShared(std::make_shared<fnd::Configuration>(config, nlohmann::json::object()));
        AppInfo& info = *DataSource::sharedDataSource()->appInfo();
        info.schoolUrl = school.baseUrl();
        info.domainId = "dom7";
        info.userName = "pupil";
        info.passWord = "secret";
        info.userId = 42;
        info.macAddress = "AA-BB-CC-DD-EE-FF";
        manager->addDelegate(listener);
    }
    ~TransferCenterTest() override
    {
        // The center and the manager go before the server stops and the configuration is cleared,
        // so neither is left working without them.
        center.reset();
        manager.reset();
        school.stop();
        fnd::Configuration::setShared(nullptr);
        TwoMinutesInfo::releaseInstance();
    }

    // The number is a lower limit. A test that wants exactly that many ends has to settle and
    // check the size as well.
    void waitForOutcomes(std::size_t count)
    {
        waitFor([&] { return listener->outcomes.size() >= count; });
    }

    // Starts the lesson's listening download, served slowly, and waits for its first progress.
    void startSlowListeningDownload(std::size_t bytes, std::int64_t bytesPerSecond)
    {
        // The size and rate must leave the transfer running on return: 300000 bytes at 200000 per
        // second take about a second and a half.
        auto slow = fileOf(patternBytes(bytes));
        slow.bytesPerSecond = bytesPerSecond;
        server.setFile("/listen.mp3", slow);
        lesson->mp3Url = url("/listen.mp3");
        manager->downloadExamMP3(lesson);
        waitFor([&] { return !listener->progress.empty(); });
    }

    // The two ids also name the listening file, which ends up as 12_34.mp3.
    std::shared_ptr<Lesson> lesson = [] {
        auto item = std::make_shared<Lesson>();
        item->bookIndexID = 12;
        item->lessonId = 34;
        item->status = Lesson::kStatusDownloadable;
        return item;
    }();
    schoolserver::SchoolServer school;
    std::shared_ptr<RequestManager> manager = std::make_shared<RequestManager>();
    // Has to follow manager, which it is attached to during initialisation.
    std::shared_ptr<TransferCenter> center = TransferCenter::attach(manager);
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(TransferCenterTest, LessonPackageFailsResumesAndBecomesReadyWithMonotoneProgress)
{
    const std::string package = patternBytes(2 * 1024 * 1024 + 5);
    auto cut = fileOf(package);
    // The package has 2097157 bytes, so the first download breaks off at about a third.
    cut.cutAfter = 700000;
    server.setFile(kCentralCall, cut);
    std::vector<int> statuses{lesson->status};

    manager->downloadLessonPackage(lesson);
    // Read straight after the call, before the test waits for anything: the status has to change
    // within the call itself.
    statuses.push_back(lesson->status);
    waitForOutcomes(1);
    statuses.push_back(lesson->status);
    ASSERT_TRUE(listener->outcomes[0].failed);
    EXPECT_EQ(listener->outcomes[0].type, kRequestTypeDownloadEncryptedById);
    EXPECT_TRUE(center->runningDownloads().empty());

    manager->downloadLessonPackage(lesson);
    statuses.push_back(lesson->status);
    waitForOutcomes(2);
    statuses.push_back(lesson->status);
    // The lesson goes from downloadable to downloading, back to downloadable after the break, then
    // to downloading again and finally to ready.
    EXPECT_EQ(statuses, (std::vector<int>{1, 2, 1, 2, 3}));
    const Outcome& done = listener->outcomes[1];
    EXPECT_FALSE(done.failed);
    EXPECT_EQ(done.type, kRequestTypeDownloadEncryptedById);
    EXPECT_EQ(done.result.object<Lesson>(), lesson);
    // Offsets in a range start at zero, so after 700000 received bytes the next one wanted is
    // number 700000. The comparison of the whole file below shows that the two pieces join without
    // a gap or overlap.
    EXPECT_EQ(server.requests().back().range, "bytes=700000-");
    const std::string file = *EVGetPathWithType(EVPathTypeLessonPackage, std::shared_ptr<const Lesson>(lesson));
    EXPECT_EQ(readFile(file), package);
    EXPECT_EQ(listener->progressType, kRequestTypeDownloadEncryptedById);
    ASSERT_FALSE(listener->progress.empty());
    // The list spans both downloads, so being sorted also proves that the second does not start
    // again from zero.
    EXPECT_TRUE(std::is_sorted(listener->progress.begin(), listener->progress.end()));
    EXPECT_DOUBLE_EQ(listener->progress.back(), 1.0);
    for (int status : listener->statusDuringProgress)
        EXPECT_EQ(status, Lesson::kStatusDownloading);
    EXPECT_TRUE(center->runningDownloads().empty());
}

TEST_F(TransferCenterTest, MissingPackageLeavesNoFile)
{
    auto missing = fileOf("");
    missing.status = 404;
    server.setFile(kCentralCall, missing);
    manager->downloadLessonPackage(lesson);
    waitForOutcomes(1);
    EXPECT_TRUE(listener->outcomes[0].failed);
    EXPECT_EQ(lesson->status, Lesson::kStatusDownloadable);
    const std::string file = *EVGetPathWithType(EVPathTypeLessonPackage, std::shared_ptr<const Lesson>(lesson));
    EXPECT_FALSE(std::filesystem::exists(file));
    // Neither the final file nor a partial one may remain, or a later download could try to resume
    // from an error reply.
    EXPECT_FALSE(std::filesystem::exists(FileDownloader::partialFilePath(file)));
}

TEST_F(TransferCenterTest, CoverOnDiskIsReportedAsAPictureWithoutARequest)
{
    auto book = std::make_shared<Book>();
    book->imageSrc = "shelf.png";
    // Written to the path that serves as the cover's cache key, which is where the manager finds
    // it without asking the server.
    writeFile(book->imageCacheKey(), TestImages::png(10, 14));
    manager->downLoadBookImage(book);
    waitForOutcomes(1);
    const Outcome& outcome = listener->outcomes[0];
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(outcome.type, kRequestTypeDownLoadBookImage);
    ASSERT_TRUE(outcome.result.object<const EncodedImage>());
    EXPECT_EQ(outcome.result.object<const EncodedImage>()->height(), 14);
    EXPECT_TRUE(server.requests().empty());

    auto fresh = std::make_shared<Book>();
    fresh->imageSrc = "new.png";
    server.setFile("/covers/new.png", fileOf(TestImages::png(3, 3)));
    manager->downLoadBookImage(fresh);
    waitForOutcomes(2);
    // The result differs by source: a cover from disk arrives as the picture itself, a downloaded
    // one as its Book. A listener has to handle both.
    EXPECT_EQ(listener->outcomes[1].result.object<Book>(), fresh) << "a downloaded cover reports its book";
    EXPECT_TRUE(std::filesystem::exists(fresh->imageCacheKey()));
    EXPECT_TRUE(EVImageCache::sharedImageCache()->imageWithKey(fresh->imageCacheKey())) << "in the cache before the reply";
}

TEST_F(TransferCenterTest, ListeningDownloadsCancelAndRestartTogether)
{
    auto slow = fileOf(patternBytes(300000));
    // At this rate the file takes three quarters of a second, so the cancel below meets a running
    // transfer.
    slow.bytesPerSecond = 400000;
    server.setFile("/listen.mp3", slow);
    lesson->mp3Url = url("/listen.mp3");
    manager->downloadExamMP3(lesson);
    EXPECT_TRUE(center->examMp3IsLoading());
    waitFor([&] { return !listener->progress.empty(); });
    center->cancelAllDownloadLessonPackage();
    // Cancelling all lessons this way marks them as missing but keeps the download in the list,
    // and restartAllDownloadLessonPackage() works from what is kept there.
    EXPECT_EQ(lesson->status, Lesson::kStatusMissing);
    EXPECT_EQ(center->runningDownloads().size(), 1u);
    settle();
    EXPECT_TRUE(listener->outcomes.empty());

    // Served without a rate limit now, so that the restarted download ends quickly.
    server.setFile("/listen.mp3", fileOf(patternBytes(300000)));
    center->restartAllDownloadLessonPackage();
    EXPECT_EQ(lesson->status, Lesson::kStatusDownloading);
    waitForOutcomes(1);
    EXPECT_FALSE(listener->outcomes[0].failed);
    EXPECT_EQ(lesson->status, Lesson::kStatusReady);
    EXPECT_FALSE(center->examMp3IsLoading());
    // The content must be complete and correct whatever the cancelled run had already received.
    EXPECT_EQ(readFile(*EVGetPathWithType(EVPathTypeExamMP3Dir) + "/12_34.mp3"), patternBytes(300000));
}

TEST_F(TransferCenterTest, CancellingAllRequestsStopsTheRunningTransfersSilently)
{
    startSlowListeningDownload(300000, 200000);
    // Unlike cancelAllDownloadLessonPackage(), this empties the list at once, so there is nothing
    // left to restart. No failure is reported for the stopped transfer.
    manager->cancelAllRequests();
    EXPECT_TRUE(center->runningDownloads().empty());
    settle();
    EXPECT_TRUE(listener->outcomes.empty());
}

TEST_F(TransferCenterTest, ListeningDownloadGivenUpByTheScreenLeavesTheRunningList)
{
    startSlowListeningDownload(400000, 200000);
    // The path is read now, because the download may have left the list by the time it is needed.
    const std::string file = center->runningDownloads().front()->saveFilePath();
    // Changing the status is the whole signal here; no cancel is called. The running download
    // notices it later by itself, hence the wait.
    lesson->status = Lesson::kStatusDownloadable;
    // The empty check comes first, since front() must not be called on an empty list.
    waitFor([&] { return center->runningDownloads().empty() || !center->runningDownloads().front()->isLoading(); });
    EXPECT_FALSE(center->examMp3IsLoading());
    // Giving up deletes the partial file, whereas cancelDownloadLessonPackage() keeps it.
    EXPECT_FALSE(std::filesystem::exists(FileDownloader::partialFilePath(file)));

    center->restartAllDownloadLessonPackage();
    EXPECT_EQ(lesson->status, Lesson::kStatusDownloadable) << "a download given up is not revived";
    settle();
    EXPECT_TRUE(listener->outcomes.empty());
    // Still the one original request, so the restart sent nothing.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(TransferCenterTest, RecordingsUploadOutlivesCancellingAllRequests)
{
    auto result = std::make_shared<Result>();
    // The score counts as already accepted, which leaves just the recordings to be sent.
    result->isScoreResultUpload = true;
    result->sentencesNum = 2;
    result->saveResultData();
    writeFile(FileUploader::recordingsZipPath(*result->resultDate()), "zip bytes");
    server.setUpload(FileUploader::kUploadPath, {{"{'result':'1'}", "{'result':'success'}"}, false});
    center->uploadMP3(result);
    // Comes right after the start, before a reply can have been handled. The same call silences
    // downloads, but an upload has to run to its end and report it.
    manager->cancelAllRequests();
    waitForOutcomes(1);
    ASSERT_EQ(listener->outcomes.size(), 1u) << "the upload's end must still be reported";
    const Outcome& outcome = listener->outcomes[0];
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(outcome.type, kRequestTypeRecordScore);
    EXPECT_EQ(outcome.result.object<Result>(), result);
    EXPECT_TRUE(result->isMp3ResultUpload);
}

TEST_F(TransferCenterTest, WordRoundCancelLeavesTheQueuedPreloadsUnfetched)
{
    // Four times as many pictures as the queue runs at once by default, so most of them are still
    // waiting when the round is cancelled.
    const int words = 4 * fnd::OperationQueue::defaultMaxConcurrentOperationCount();
    nlohmann::json page = nlohmann::json::array();
    for (int i = 0; i < words; ++i) {
        const std::string name = "w" + std::to_string(i);
        auto picture = fileOf(patternBytes(2000));
        // 2000 bytes at 5000 per second take 0.4 seconds, which keeps the first pictures busy
        // while the cancel comes.
        picture.bytesPerSecond = 5000;
        server.setFile("/pictures/" + name + ".png", picture);
        page.push_back({{"wordEN", name}, {"img", url("/pictures/" + name + ".png")}, {"options", {name, "a", "b", "c"}}});
    }
    // The page is handed in as if a reply had just come, so no call to the school server is needed
    // to start the preloads.
    manager->requestFinishWithResult(page, kRequestTypeGetGameWordsMess, {});
    waitFor([&] { return !server.requests().empty(); });
    manager->cancelAllTwoMinutesRequest();
    // Cancelled loads have to leave this number too, otherwise the wait would not end.
    waitFor([&] { return center->wordMedia().pendingLoads() == 0; });
    EXPECT_LT(server.requests().size(), static_cast<std::size_t>(words)) << "queued pictures were never fetched";
}

TEST_F(TransferCenterTest, LeavingTheWordRoundsCancelsTheirPageRequests)
{
    school.setReply("getStudyWordsMess", {200, "[{'wordEN':'late','img':''}]"});
    school.setReply("getWordLists", {200, "[]"});
    manager->loadStudyWordWithPage("1");
    manager->getWordLists();
    // Releasing the word round's instance is what cancels its page request. The word list request
    // does not belong to the round and keeps running.
    TwoMinutesInfo::releaseInstance();
    EXPECT_EQ(manager->runningRequestCount(), 1u) << "only the word page is cancelled";
    waitForOutcomes(1);
    // Gives a reply for the cancelled page time to turn up before the single outcome is checked.
    settle();
    ASSERT_EQ(listener->outcomes.size(), 1u);
    EXPECT_EQ(listener->outcomes[0].type, kRequestTypeGetWordLists);
}

TEST_F(TransferCenterTest, CancellingOneLessonRemovesItsDownloadAndKeepsThePartialFile)
{
    auto slow = fileOf(patternBytes(400000));
    slow.bytesPerSecond = 200000;
    server.setFile(kCentralCall, slow);
    auto other = std::make_shared<Lesson>();
    other->lessonId = 99;
    center->cancelDownloadLessonPackage(other);  // nothing runs for it: nothing happens

    manager->downloadLessonPackage(lesson);
    // Some bytes must have arrived before the cancel, or there would be no partial file to find
    // below.
    waitFor([&] { return !listener->progress.empty(); });
    const std::string file = center->runningDownloads().front()->saveFilePath();
    center->cancelDownloadLessonPackage(lesson);
    // Cancelling one lesson takes its download off the list and makes the lesson downloadable
    // again, while cancelling all of them keeps the list and marks them as missing.
    EXPECT_TRUE(center->runningDownloads().empty());
    EXPECT_EQ(lesson->status, Lesson::kStatusDownloadable);
    settle();
    EXPECT_TRUE(listener->outcomes.empty());
    EXPECT_GT(FileDownloader::getFileSize(FileDownloader::partialFilePath(file)), 0) << "kept for the next download";
}

TEST_F(TransferCenterTest, ScoreReportIsAnnouncedOnlyWhenItsRecordingsUploadEnds)
{
    school.setReply("multiScore", {200, "{'result':1}"});
    // The first two replies become the progress counts 1 and 2, and the third ends the upload.
    server.setUpload(FileUploader::kUploadPath, {{"{'result':'1'}", "{'result':'2'}", "{'result':'success'}"}, false});
    auto result = std::make_shared<Result>();
    result->resultType = Result::FollowRead;
    result->sentencesNum = 3;
    result->saveResultData();
    writeFile(FileUploader::recordingsZipPath(*result->resultDate()), "zip bytes");

    center->upLoadResult(result);
    waitForOutcomes(1);
    settle();
    // The accepted score is not announced by itself: score call and upload together give one
    // outcome, under the type of the recordings.
    ASSERT_EQ(listener->outcomes.size(), 1u);
    EXPECT_EQ(school.requests().back().action, "multiScore");
    EXPECT_EQ(school.requests().back().paras.size(), 14u);
    EXPECT_EQ(listener->uploading, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(listener->uploadingType, kRequestTypeRecordScore);
    // No end had been reported when either count came in.
    EXPECT_EQ(listener->outcomesBeforeUpload, (std::vector<std::size_t>{0, 0})) << "no report before the upload";
    const Outcome& outcome = listener->outcomes[0];
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(outcome.type, kRequestTypeRecordScore);
    EXPECT_EQ(outcome.result.object<Result>(), result);
    EXPECT_EQ(outcome.userData.object<Result>(), result);
    EXPECT_TRUE(result->isScoreResultUpload);
    EXPECT_TRUE(result->isMp3ResultUpload);
}

// The process dies between the score reply and the end of the recordings upload: what is on disk
// already says the score was accepted, so the next start sends only the recordings.
TEST_F(TransferCenterTest, AcceptedScoreIsOnDiskBeforeTheRecordingsUploadEnds)
{
    school.setReply("multiScore", {200, "{'result':1}"});
    server.setUpload(FileUploader::kUploadPath, {{}, true});  // the upload stops without an answer
    auto result = std::make_shared<Result>();
    result->resultType = Result::FollowRead;
    result->sentencesNum = 2;
    // Saved through the DataSource, so that the result belongs to the data written to the archive
    // read below.
    DataSource::sharedDataSource()->saveNewResult(result);
    writeFile(FileUploader::recordingsZipPath(*result->resultDate()), "zip bytes");

    center->upLoadResult(result);
    waitForOutcomes(1);
    ASSERT_TRUE(listener->outcomes[0].failed);
    ASSERT_TRUE(DataSource::sharedDataSource()->synchronize()); // the archive is written in the background
    // The check reads the file afresh, because the object in memory would show the flag even if it
    // had never been saved.
    const auto root = fnd::KeyedArchive::unarchiveFile(*EVGetPathWithType(EVPathTypeUserDataArchive));
    ASSERT_TRUE(root);
    std::vector<std::shared_ptr<Result>> stored;
    // Goes through the lists of all users, so the test does not depend on how the user's key is
    // formed.
    for (const auto& [user, list] : root->asDictionary().at("userResults").asDictionary())
        for (const auto& record : list.objectsAs<Result>()) stored.push_back(record);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0]->isScoreResultUpload) << "saved when the score reply came";
    EXPECT_FALSE(stored[0]->isMp3ResultUpload);
}

TEST_F(TransferCenterTest, FailedRecordingsUploadIsOneType32Failure)
{
    auto result = std::make_shared<Result>();
    result->isScoreResultUpload = true;
    result->sentencesNum = 2;
    result->saveResultData();
    writeFile(FileUploader::recordingsZipPath(*result->resultDate()), "zip bytes");
    // One progress reply and then a broken connection: the upload had begun, so it is the break
    // that must be reported, and just once.
    server.setUpload(FileUploader::kUploadPath, {{"{'result':'1'}"}, true});
    center->uploadMP3(result);
    waitForOutcomes(1);
    settle();
    ASSERT_EQ(listener->outcomes.size(), 1u);
    EXPECT_TRUE(listener->outcomes[0].failed);
    EXPECT_EQ(listener->outcomes[0].type, kRequestTypeRecordScore);
    // The failed recordings do not undo the accepted score, so a later try needs to send only the
    // zip.
    EXPECT_TRUE(result->isScoreResultUpload);
    EXPECT_FALSE(result->isMp3ResultUpload);
}

}  // namespace transfer_center_test
