/*
 * Runs downloads against a local file server that can cut, slow down, mislabel or replace what it
 * serves, and checks the reports, the files on disk and the requests sent. Bytes collect in a
 * partial file with a saved version beside it, and take the target name only once the download is
 * complete. A later start asks for the rest from the partial file's length on. The tests therefore
 * often run one item twice and compare the range it asked for with the bytes it ends up with.
 * Listening downloads also change the status of their lesson.
 */
#include "TestImages.h"
#include "TransferFixture.h"

#include "core/Book.h"
#include "core/Lesson.h"
#include "core/StoragePaths.h"
#include "core/request/RequestType.h"
#include "core/transfer/FileDownloader.h"
#include "platform/foundation/Configuration.h"
#include "platform/net/FileDownload.h"

#include <functional>
#include <optional>
#include <vector>

namespace file_downloader_test {

// Counts failures and finishes apart, so a test can tell a wrong outcome from a doubled one.
// Progress values are kept in order of arrival.
class RecordingDelegate : public FileDownloaderDelegate {
public:
    void fileDownloaderDidFail(const std::shared_ptr<FileDownloader>&, const RequestErrorPtr& error) override
    {
        ++failures;
        lastError = error;
    }
    void fileDownloaderDidFinish(const std::shared_ptr<FileDownloader>&) override { ++finishes; }
    void fileDownloaderRefreshProgress(const std::shared_ptr<FileDownloader>&, double value) override
    {
        progress.push_back(value);
    }
    // Progress does not count as a report, so waiting on this number waits for the end of a run.
    int reports() const { return failures + finishes; }

    int failures = 0;
    int finishes = 0;
    RequestErrorPtr lastError;
    std::vector<double> progress;
};

// Both numbers go into the name of a listening file: book 9 and lesson 3 are saved as 9_3.mp3.
// Tests vary them to keep their targets apart.
std::shared_ptr<Lesson> makeLesson(std::int64_t book, std::int64_t id)
{
    auto lesson = std::make_shared<Lesson>();
    lesson->bookIndexID = book;
    lesson->lessonId = id;
    return lesson;
}

class FileDownloaderTest : public TransferFixture {
protected:
    // The type decides where the file goes and what happens to the lesson or book in userData, so
    // both are in place before the start.
    std::shared_ptr<FileDownloader> downloader(const std::string& path, int type, RequestObject userData)
    {
        auto result = std::make_shared<FileDownloader>(delegate, url(path), type);
        result->userData = std::move(userData);
        return result;
    }
    // A file served without Content-Length and not chunked: the close of the connection ends
    // the body, and only the "size" header tells the whole file's size.
    static schoolserver::FileServer::File closeDelimited(std::string bytes, std::string size)
    {
        schoolserver::FileServer::File file = fileOf(std::move(bytes));
        file.announceLength = false;
        file.closeDelimited = true;
        // The header need not match the bytes; one test announces 4000 for a body of 5000.
        file.sizeHeader = std::move(size);
        return file;
    }
    // What a transfer cut after `bytes` of a file of `total` bytes served with `etag` left: the bytes and the
    // version they belong to.
    static void leavePart(const std::string& target, const std::string& bytes, std::int64_t total, const std::string& etag)
    {
        writeFile(FileDownloader::partialFilePath(target), bytes);
        // The version ties the part to one file on the server; a resume relies on it to decide
        // whether the rest may be joined on.
        ASSERT_TRUE(net::FileDownload::saveVersion(FileDownloader::partialFilePath(target), {etag, "", total}));
    }
    void runToReport(FileDownloader& item)
    {
        // Taken before the start, so a failure reported within the call itself counts too, and an
        // item can be run again without resetting the delegate.
        const int before = delegate->reports();
        item.start();
        waitFor([&] { return delegate->reports() > before; });
    }
    // A download of `old` for a new lesson, cut after 14,889 bytes; `replaced` then takes its place on the server
    // and the download starts again. The item is returned once its second report is in.
    std::shared_ptr<FileDownloader> cutThenResume(schoolserver::FileServer::File old,
                                                  const schoolserver::FileServer::File& replaced, std::int64_t lessonId)
    {
        // The cut applies only to the old file; the replacement is served without it.
        old.cutAfter = 14889;
        server.setFile("/listen.mp3", old);
        auto lesson = makeLesson(9, lessonId);
        lesson->status = Lesson::kStatusDownloading;
        auto item = downloader("/listen.mp3", kRequestTypeDownloadExamMP3, lesson);
        *delegate = RecordingDelegate();
        runToReport(*item);
        EXPECT_EQ(delegate->failures, 1);
        // Makes sure there really is a part to resume; otherwise the second run would be an
        // ordinary full download and prove nothing.
        EXPECT_EQ(FileDownloader::getFileSize(FileDownloader::partialFilePath(item->saveFilePath())), 14889);
        server.setFile("/listen.mp3", replaced);
        // The failed run has marked the lesson missing, and a listening download whose lesson is
        // no longer downloading stops without a report, which would leave the next wait hanging.
        lesson->status = Lesson::kStatusDownloading;
        runToReport(*item);
        return item;
    }

    // Shared with the downloaders this fixture makes. Tests reset it by assigning a fresh value
    // into the same object, so a downloader made earlier still reports to the one being read.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(FileDownloaderTest, PackageCutMidBodyResumesWithRangeAndEndsByteIdentical)
{
    // 3,145,745 bytes, cut after 1,048,576. The odd 17 bytes keep the end off a round block size.
    const std::string package = patternBytes(3 * 1024 * 1024 + 17);
    schoolserver::FileServer::File file = fileOf(package);
    file.cutAfter = 1024 * 1024;
    server.setFile("/pkg", file);
    auto lesson = makeLesson(5, 42);
    auto item = downloader("/pkg", kRequestTypeDownloadEncryptedById, lesson);

    runToReport(*item);
    ASSERT_EQ(delegate->failures, 1);
    ASSERT_TRUE(delegate->lastError);
    EXPECT_EQ(delegate->lastError->kind, RequestError::Kind::Connection);
    const std::string target = *EVGetPathWithType(EVPathTypeLessonPackage, std::shared_ptr<const Lesson>(lesson));
    EXPECT_EQ(item->saveFilePath(), target);
    EXPECT_FALSE(std::filesystem::exists(target)) << "a partial package must not look ready";
    // What is kept must be an exact prefix of the package, because the second run only appends to
    // it.
    const std::string partial = readFile(FileDownloader::partialFilePath(target));
    ASSERT_EQ(partial.size(), 1024u * 1024u);
    EXPECT_EQ(partial, package.substr(0, partial.size()));

    runToReport(*item);
    ASSERT_EQ(delegate->finishes, 1);
    // The first byte asked for equals the number of bytes kept, since range offsets count from
    // zero.
    EXPECT_EQ(server.requests().back().range, "bytes=1048576-");
    EXPECT_EQ(readFile(target), package);
    EXPECT_FALSE(std::filesystem::exists(FileDownloader::partialFilePath(target)));
    EXPECT_EQ(item->size(), std::to_string(package.size()));
    ASSERT_FALSE(delegate->progress.empty());
    // The values of both runs are in this list, so the resumed run may not fall back below the
    // roughly 0.33 at which the first was cut.
    EXPECT_TRUE(std::is_sorted(delegate->progress.begin(), delegate->progress.end()));
    EXPECT_DOUBLE_EQ(delegate->progress.back(), 1.0);
    EXPECT_DOUBLE_EQ(lesson->downloadProgress, 1.0);
}

TEST_F(FileDownloaderTest, ServerIgnoringTheRangeRewritesTheFileFromTheStart)
{
    const std::string package = patternBytes(200000);
    schoolserver::FileServer::File file = fileOf(package);
    // The server answers the range request with the whole file, which must replace the part
    // instead of following it.
    file.honourRange = false;
    server.setFile("/pkg", file);
    auto lesson = makeLesson(5, 43);
    auto item = downloader("/pkg", kRequestTypeDownloadEncryptedById, lesson);
    const std::string target = *EVGetPathWithType(EVPathTypeLessonPackage, std::shared_ptr<const Lesson>(lesson));
    // The text is 29 bytes long, hence the range below. Appending the reply would give 200,029
    // bytes instead of 200,000. The ETag fits the served file, so the version gives no reason to
    // drop the part beforehand.
    leavePart(target, "stale bytes of another answer", 200000, etagOf(package));

    runToReport(*item);
    ASSERT_EQ(delegate->finishes, 1);
    EXPECT_EQ(server.requests().back().range, "bytes=29-");
    EXPECT_EQ(readFile(target), package);
}

TEST_F(FileDownloaderTest, ErrorStatusFailsAndLeavesThePartialFileAsItWas)
{
    schoolserver::FileServer::File missing;
    missing.status = 404;
    server.setFile("/gone", missing);
    auto fresh = makeLesson(1, 1);
    auto item = downloader("/gone", kRequestTypeDownloadEncryptedById, fresh);
    // With no earlier part, the error reply must leave neither a target nor a partial file behind.
    runToReport(*item);
    ASSERT_EQ(delegate->failures, 1);
    ASSERT_TRUE(delegate->lastError);
    EXPECT_EQ(delegate->lastError->kind, RequestError::Kind::HttpStatus);
    EXPECT_EQ(delegate->lastError->httpStatus, 404);
    EXPECT_FALSE(std::filesystem::exists(item->saveFilePath()));
    EXPECT_FALSE(std::filesystem::exists(FileDownloader::partialFilePath(item->saveFilePath())));

    schoolserver::FileServer::File failing;
    failing.status = 500;
    server.setFile("/broken", failing);
    auto resumed = downloader("/broken", kRequestTypeDownloadLog2Zip, makeLesson(1, 2));
    // This type is given its save path by the test rather than having it derived from the lesson.
    resumed->setSaveFilePath((environment.home() / "log.zip").string());
    // A part of 10 bytes out of 20. The body of the 500 reply must not be added to it, so that a
    // later start can still use it.
    leavePart(resumed->saveFilePath(), "first half", 20, "\"half\"");
    runToReport(*resumed);
    EXPECT_EQ(delegate->failures, 2);
    EXPECT_EQ(readFile(FileDownloader::partialFilePath(resumed->saveFilePath())), "first half");
}

TEST_F(FileDownloaderTest, ExpectedSizeComesFromTheLengthOrTheSizeHeader)
{
    // The same complete body is served three ways. With neither a length nor a size header the end
    // cannot be told from a cut, so the download fails although the bytes arrived.
    struct Case {
        const char* name;
        bool announceLength;
        std::optional<std::string> sizeHeader;
        bool finishes;
    };
    const std::string body = patternBytes(70000);
    for (const Case& c : {Case{"length", true, std::nullopt, true}, Case{"size header", false, "70000", true},
                          Case{"neither", false, std::nullopt, false}}) {
        SCOPED_TRACE(c.name);
        schoolserver::FileServer::File file = fileOf(body);
        file.announceLength = c.announceLength;
        file.sizeHeader = c.sizeHeader;
        server.setFile("/file", file);
        auto item = downloader("/file", kRequestTypeDownloadLog2Zip, makeLesson(2, 7));
        item->setSaveFilePath((environment.home() / c.name).string());
        *delegate = RecordingDelegate();
        runToReport(*item);
        EXPECT_EQ(delegate->finishes, c.finishes ? 1 : 0);
        EXPECT_EQ(std::filesystem::exists(item->saveFilePath()), c.finishes);
        // Progress stays within 1 even where the whole size was not announced.
        for (double value : delegate->progress)
            EXPECT_LE(value, 1.0);
    }
}

TEST_F(FileDownloaderTest, ReplyEndingBeforeItsAnnouncedSizeFailsAndTheNextStartResumes)
{
    const std::string package = patternBytes(300000);
    // Closing the connection is the regular end of such a body, so the transfer itself sees no
    // error. Only the count, 120,000 against the 300,000 in the header, reveals the cut.
    schoolserver::FileServer::File file = closeDelimited(package, std::to_string(package.size()));
    file.cutAfter = 120000;
    server.setFile("/pkg", file);
    auto lesson = makeLesson(6, 1);
    auto item = downloader("/pkg", kRequestTypeDownloadEncryptedById, lesson);

    runToReport(*item);
    EXPECT_EQ(delegate->finishes, 0);
    EXPECT_EQ(delegate->failures, 1);
    EXPECT_FALSE(std::filesystem::exists(item->saveFilePath())) << "a cut file must not look ready";
    EXPECT_EQ(readFile(FileDownloader::partialFilePath(item->saveFilePath())), package.substr(0, 120000));

    // The cut reply is treated like a broken connection: its part is kept and the next run asks
    // for the remaining 180,000 bytes.
    runToReport(*item);
    ASSERT_EQ(delegate->finishes, 1);
    EXPECT_EQ(server.requests().back().range, "bytes=120000-");
    EXPECT_EQ(readFile(item->saveFilePath()), package);
}

TEST_F(FileDownloaderTest, ReplyLongerThanItsAnnouncedSizeFailsAndStartsAfreshNextTime)
{
    // 5000 bytes arrive where 4000 were announced, so it is unclear which file they belong to.
    // Unlike after a cut, no part is kept, and the next start has nothing to resume.
    server.setFile("/pkg", closeDelimited(patternBytes(5000), "4000"));
    auto item = downloader("/pkg", kRequestTypeDownloadLog2Zip, makeLesson(6, 2));
    item->setSaveFilePath((environment.home() / "long.zip").string());
    runToReport(*item);
    EXPECT_EQ(delegate->failures, 1);
    ASSERT_TRUE(delegate->lastError);
    EXPECT_EQ(delegate->lastError->kind, RequestError::Kind::Incomplete);
    EXPECT_FALSE(std::filesystem::exists(item->saveFilePath()));
    EXPECT_FALSE(std::filesystem::exists(FileDownloader::partialFilePath(item->saveFilePath())));
}

// A download of unknown size stops at the deployment's bound.
TEST_F(FileDownloaderTest, ReplyOfUnknownSizeStopsAtTheConfiguredBound)
{
    schoolserver::FileServer::File file = fileOf(patternBytes(3 << 20));
    file.announceLength = false;
    server.setFile("/pkg", file);
    // The bound is 1,048,576 bytes against a body of 3,145,728. It is set before the item is made
    // and started.
    fnd::Configuration::setShared(std::make_shared<fnd::Configuration>(
        nlohmann::json{{"net", {{"maxDownloadBytes", 1 << 20}}}}, nlohmann::json::object()));
    auto item = downloader("/pkg", kRequestTypeDownloadLog2Zip, makeLesson(6, 4));
    item->setSaveFilePath((environment.home() / "unsized.zip").string());
    runToReport(*item);
    // Reset before the first ASSERT, which would leave the test early and pass the small bound on
    // to later tests.
    fnd::Configuration::setShared(nullptr);
    ASSERT_TRUE(delegate->lastError);
    EXPECT_EQ(delegate->lastError->kind, RequestError::Kind::Incomplete);
    // The kind alone is not enough, because a reply of the wrong length is reported as Incomplete
    // too.
    EXPECT_NE(delegate->lastError->message.find("download limit"), std::string::npos) << delegate->lastError->message;
    EXPECT_LE(item->writtenTotal(), 1 << 20);
}

TEST_F(FileDownloaderTest, PartialFileAlreadyWholeIsInstalledWithoutRefetching)
{
    const std::string package = patternBytes(90000);
    server.setFile("/pkg", fileOf(package));
    auto lesson = makeLesson(6, 3);
    auto item = downloader("/pkg", kRequestTypeDownloadEncryptedById, lesson);
    const std::string target = *EVGetPathWithType(EVPathTypeLessonPackage, std::shared_ptr<const Lesson>(lesson));
    leavePart(target, package, 90000, etagOf(package));  // the last run stopped before the rename

    runToReport(*item);
    ASSERT_EQ(delegate->finishes, 1);
    // The range starts just past the last byte, where the server has nothing left to send. That
    // refusal must lead to the part taking its final name, not to a failure.
    EXPECT_EQ(server.requests().back().range, "bytes=90000-");
    EXPECT_EQ(readFile(target), package);
    EXPECT_FALSE(std::filesystem::exists(FileDownloader::partialFilePath(target)));
}

TEST_F(FileDownloaderTest, EveryFailedListeningDownloadMarksItsLessonMissing)
{
    // Each case fails at a different stage: during the transfer, at the end of the body, before a
    // path is chosen, and when the finished file is put in place. The lesson must end up missing
    // in all four, or it would seem to be downloading forever.
    struct Case {
        const char* name;
        std::function<void(schoolserver::FileServer::File&)> serve;
        std::int64_t bookIndexID;  // beyond 32 bits: no save path can be chosen
        bool blockTarget;          // a folder where the file should go: it cannot take its name
    };
    const std::vector<Case> cases = {
        {"cut without a known size", [](schoolserver::FileServer::File& f) {
             f.announceLength = false;
             f.cutAfter = 1000;
         }, 7, false},
        {"cut before its size", [](schoolserver::FileServer::File& f) {
             f = closeDelimited(f.bytes, std::to_string(f.bytes.size()));
             f.cutAfter = 1000;
         }, 8, false},
        {"no save path", [](schoolserver::FileServer::File&) {}, std::int64_t{1} << 40, false},
        {"cannot be installed", [](schoolserver::FileServer::File&) {}, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        schoolserver::FileServer::File file = fileOf(patternBytes(60000));
        c.serve(file);
        server.setFile("/m.mp3", file);
        auto lesson = makeLesson(c.bookIndexID, 1);
        lesson->status = Lesson::kStatusDownloading;
        auto item = downloader("/m.mp3", kRequestTypeDownloadExamMP3, lesson);
        if (c.blockTarget) {
            const std::string target = *EVGetPathWithType(EVPathTypeExamMP3Dir) + "/9_1.mp3";
            // The file inside keeps the folder from being empty, so a plain rename cannot take its
            // place. The name follows from book 9 and lesson 1.
            writeFile(std::filesystem::path(target) / "inside", "x");
        }
        *delegate = RecordingDelegate();
        runToReport(*item);
        EXPECT_EQ(delegate->failures, 1);
        EXPECT_EQ(lesson->status, Lesson::kStatusMissing);
    }
}

// The bytes decide, not the name: an HTML page served as page.png arrives complete but is refused
// as a cover. Its part is removed as well, so the next start does not resume from it.
TEST_F(FileDownloaderTest, CoverIsKeptOnlyWhenItIsAPicture)
{
    auto book = std::make_shared<Book>();
    book->imageSrc = "cover.png";
    server.setFile("/cover.png", fileOf(TestImages::png(8, 6)));
    auto item = downloader("/cover.png", kRequestTypeDownLoadBookImage, book);
    runToReport(*item);
    ASSERT_EQ(delegate->finishes, 1);
    // The cache key of a cover is also its path on disk.
    EXPECT_EQ(item->saveFilePath(), book->imageCacheKey());
    EXPECT_EQ(readFile(item->saveFilePath()), TestImages::png(8, 6));
    EXPECT_TRUE(delegate->progress.empty()) << "covers report no progress";

    auto other = std::make_shared<Book>();
    other->imageSrc = "page.png";
    server.setFile("/page.png", fileOf("<html>an error page</html>"));
    auto page = downloader("/page.png", kRequestTypeDownLoadBookImage, other);
    runToReport(*page);
    // The delegate is not reset in between; the count is 1 because the first cover only added a
    // finish.
    EXPECT_EQ(delegate->failures, 1);
    EXPECT_FALSE(std::filesystem::exists(page->saveFilePath()));
    EXPECT_FALSE(std::filesystem::exists(FileDownloader::partialFilePath(page->saveFilePath())));
}

// A listening download resumes the part a cancelled one left, like a lesson package; a part longer than the
// file the server now has is refused by the server and fetched again from the first byte.
TEST_F(FileDownloaderTest, ListeningMp3ResumesItsPartAndIsListedWhenLoaded)
{
    const std::string mp3 = patternBytes(50000);
    server.setFile("/a.mp3", fileOf(mp3));
    struct Case {
        const char* name;
        std::string part;
        std::int64_t total;               // of the file the part was cut from
        std::vector<std::string> ranges;  // the ranges asked for, in order
    };
    // In the first case the missing 30,000 bytes are fetched with one request. In the second the
    // range begins at 60,000, beyond the 50,000 the server has, so a request without a range
    // follows within the same run.
    const std::vector<Case> cases = {
        {"the part of a cancelled download", mp3.substr(0, 20000), 50000, {"bytes=20000-"}},
        {"a part longer than the file", patternBytes(60000), 60000, {"bytes=60000-", ""}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // The list is shared by the whole process; emptying it makes the count at the end speak
        // for this case alone.
        DataSource::sharedDataSource()->ExamLessonsArray.clear();
        auto lesson = makeLesson(9, 3);
        lesson->status = Lesson::kStatusDownloading;
        lesson->isSelected = true;
        auto item = downloader("/a.mp3", kRequestTypeDownloadExamMP3, lesson);
        const std::string target = *EVGetPathWithType(EVPathTypeExamMP3Dir) + "/9_3.mp3";
        // A finished file already under the target name must neither stop the download nor survive
        // it.
        writeFile(target, "an earlier finished file");
        leavePart(target, entry.part, entry.total, etagOf(mp3));
        // The server keeps its requests across the cases, so only those from this index on belong
        // to the current one.
        const std::size_t before = server.requests().size();

        runToReport(*item);
        ASSERT_EQ(delegate->finishes, 1);
        // Set back for the next case, which again expects exactly one finish.
        delegate->finishes = 0;
        EXPECT_EQ(item->saveFilePath(), target);
        std::vector<std::string> ranges;
        for (std::size_t i = before; i < server.requests().size(); ++i) ranges.push_back(server.requests()[i].range);
        EXPECT_EQ(ranges, entry.ranges);
        EXPECT_EQ(readFile(target), mp3);
        // Finishing does more than store the file: the lesson becomes ready, gets its date, loses
        // its selection and is listed exactly once.
        EXPECT_EQ(lesson->status, Lesson::kStatusReady);
        EXPECT_TRUE(lesson->loadedDate.has_value());
        EXPECT_FALSE(lesson->isSelected);
        const auto& listed = DataSource::sharedDataSource()->ExamLessonsArray;
        ASSERT_EQ(std::count(listed.begin(), listed.end(), lesson), 1);
    }
}

TEST_F(FileDownloaderTest, ListeningDownloadGivenUpByTheScreenStopsSilently)
{
    schoolserver::FileServer::File slow = fileOf(patternBytes(400000));
    // 400,000 bytes at 200,000 a second take about two seconds, enough to change the status while
    // bytes are still coming in.
    slow.bytesPerSecond = 200000;
    server.setFile("/slow.mp3", slow);
    auto lesson = makeLesson(9, 4);
    lesson->status = Lesson::kStatusDownloading;
    auto item = downloader("/slow.mp3", kRequestTypeDownloadExamMP3, lesson);
    item->start();
    waitFor([&] { return !delegate->progress.empty(); });
    // Nobody calls cancel here. The download has to notice by itself that its lesson is no longer
    // downloading, and then end without a finish or a failure.
    lesson->status = Lesson::kStatusDownloadable;
    waitFor([&] { return !item->isLoading(); });
    settle();
    EXPECT_EQ(delegate->reports(), 0);
}

TEST_F(FileDownloaderTest, ConnectionRefusedFailsAndMarksTheListeningLessonMissing)
{
    auto lesson = makeLesson(9, 5);
    lesson->status = Lesson::kStatusDownloading;
    // The address is written out instead of taken from the running server; normally nothing
    // listens on port 1, so the connection is refused before any reply.
    auto item = std::make_shared<FileDownloader>(delegate, "http://127.0.0.1:1/x.mp3", kRequestTypeDownloadExamMP3);
    item->userData = lesson;
    runToReport(*item);
    EXPECT_EQ(delegate->failures, 1);
    EXPECT_EQ(lesson->status, Lesson::kStatusMissing);
}

TEST_F(FileDownloaderTest, CancelReportsNothingAndKeepsTheBytesForTheNextStart)
{
    schoolserver::FileServer::File slow = fileOf(patternBytes(600000));
    // About two seconds for the whole body, so the cancel after the first progress value falls in
    // the middle of it.
    slow.bytesPerSecond = 300000;
    server.setFile("/slow", slow);
    auto item = downloader("/slow", kRequestTypeDownloadEncryptedById, makeLesson(3, 3));
    item->start();
    waitFor([&] { return !delegate->progress.empty(); });
    item->cancel();
    settle();
    EXPECT_EQ(delegate->reports(), 0);
    // A cancel keeps what has arrived, though it reports nothing.
    EXPECT_GT(FileDownloader::getFileSize(FileDownloader::partialFilePath(item->saveFilePath())), 0);

    // The same content is served again without the speed limit, so the old part and the new bytes
    // must add up to the very same file.
    server.setFile("/slow", fileOf(patternBytes(600000)));
    runToReport(*item);
    EXPECT_EQ(delegate->finishes, 1);
    EXPECT_EQ(readFile(item->saveFilePath()), patternBytes(600000));
}

// A listening download cut at 14,889 bytes, then resumed after the server's file was replaced, never splices the
// two: the resume names the version its part belongs to (If-Range with the first answer's ETag, else its
// Last-Modified); a part without either, of a file of the same size or not, is fetched again whole.
TEST_F(FileDownloaderTest, AResumeAfterTheFileWasReplacedTakesTheNewFileWhole)
{
    using File = schoolserver::FileServer::File;
    // The serve function is called with version 1 for the file that is cut and version 2 for its
    // replacement, so both are marked in the same way but with different values.
    struct Case {
        const char* name;
        std::function<void(File&, int version)> serve;
        std::string ifRange;  // what the resume sends
        std::size_t newSize;
    };
    const std::vector<Case> cases = {
        {"an ETag", [](File& f, int v) { f.etag = "\"v" + std::to_string(v) + "\""; }, "\"v1\"", 60000},
        {"a Last-Modified",
         [](File& f, int v) {
             f.etag.clear();
             f.lastModified = "Thu, 0" + std::to_string(v) + " Jan 2026 08:00:00 GMT";
         },
         "Thu, 01 Jan 2026 08:00:00 GMT", 60000},
        {"only its size", [](File& f, int) { f.etag.clear(); }, "", 70000},
        {"only its size, the new file of the same size", [](File& f, int) { f.etag.clear(); }, "", 60000},
        {"nothing to tell it by",
         [](File& f, int) {
             f.etag.clear();
             f.announceLength = false;
         },
         "", 60000},
    };
    int lessonId = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The replacement is one letter throughout, so the 14,889 patterned bytes of the old file
        // would stand out at its start.
        const std::string first = patternBytes(60000), second(c.newSize, 'n');
        File old = fileOf(first);
        c.serve(old, 1);
        File replaced = fileOf(second);
        c.serve(replaced, 2);
        // A new lesson id for each case gives it a target and a part of its own.
        const auto item = cutThenResume(old, replaced, ++lessonId);
        ASSERT_EQ(delegate->finishes, 1);
        EXPECT_TRUE(readFile(item->saveFilePath()) == second) << "no byte of the old file is kept";
        EXPECT_EQ(server.requests().back().ifRange, c.ifRange);
        // The saved version goes once the download is finished; left behind, it would describe a
        // part that no longer exists.
        EXPECT_FALSE(std::filesystem::exists(net::FileDownload::versionFile(FileDownloader::partialFilePath(item->saveFilePath()))));
    }
}

// Behind a server or cache that ignores "If-Range", a resume is answered with a range of whatever file it has now:
// a 206 whose ETag, Last-Modified or whole size is not the kept part's, or that comes without the validator the part
// was asked for by (a cache that strips them), is refused, and the new file is fetched whole from its first byte,
// never spliced onto the old part.
TEST_F(FileDownloaderTest, AResumeThroughACacheThatIgnoresIfRangeNeverSplices)
{
    using File = schoolserver::FileServer::File;
    struct Case {
        const char* name;
        std::function<void(File&, int version)> mark;
        // The sizes are all above the 14,889 bytes kept, so the server can satisfy the range.
        // Joined blindly, the 34,776-byte file would become 14,889 old bytes and 19,887 new ones.
        std::size_t oldSize, newSize;
    };
    // Version 1 gives "36143-v1" and version 2 "36142-v2". Being static, it can be used in the
    // table's lambdas without a capture.
    static const auto etag = [](File& f, int v) { f.etag = "\"" + std::to_string(36144 - v) + "-v" + std::to_string(v) + "\""; };
    const std::vector<Case> cases = {
        {"another ETag and a smaller whole", etag, 36144, 34776},
        {"another ETag, the same size", etag, 36144, 36144},
        {"another Last-Modified, the same size",
         [](File& f, int v) {
             f.etag.clear();
             f.lastModified = "Thu, 0" + std::to_string(v) + " Jan 2026 08:00:00 GMT";
         },
         36144, 36144},
        {"the same ETag, another size", [](File& f, int) { f.etag = "\"same\""; }, 36144, 40000},
        {"the validators stripped from the range, the same size",
         [](File& f, int v) {
             etag(f, v);
             f.lastModified = "Thu, 0" + std::to_string(v) + " Jan 2026 08:00:00 GMT";
             // The full reply still carries its validators and only the range reply lacks them.
             // Their absence must count as a mismatch, since the sizes are equal and nothing else
             // would tell the files apart.
             f.validatorsOfRanges = false;
         },
         36144, 36144},
        {"the Last-Modified stripped from the range, the same size",
         [](File& f, int v) {
             f.etag.clear();
             f.lastModified = "Thu, 0" + std::to_string(v) + " Jan 2026 08:00:00 GMT";
             f.validatorsOfRanges = false;
         },
         36144, 36144},
    };
    int lessonId = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string first = patternBytes(c.oldSize), second(c.newSize, 'n');
        File old = fileOf(first);
        c.mark(old, 1);
        File careless = fileOf(second);
        c.mark(careless, 2);
        // The server sends the range even though the If-Range value does not fit its file, which
        // leaves the check to the downloader.
        careless.honourIfRange = false;
        // With n requests so far, the cut download is at index n, the range request at n + 1 and
        // the full one at n + 2, which makes n + 3 in total.
        const std::size_t asked = server.requests().size() + 1;  // the cut download's own request
        const auto item = cutThenResume(old, careless, ++lessonId);
        ASSERT_EQ(delegate->finishes, 1) << (delegate->lastError ? delegate->lastError->message : "");
        EXPECT_TRUE(readFile(item->saveFilePath()) == second) << "no byte of the old file is kept";
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), asked + 2) << "the range, then the whole file";
        EXPECT_EQ(requests[asked].range, "bytes=14889-");
        // The downloader did name its version, so the wrong range is the server's doing and is
        // caught from the reply.
        EXPECT_FALSE(requests[asked].ifRange.empty());
        // The second request carries no range. It belongs to the same start, so the delegate hears
        // of one finish and no further failure.
        EXPECT_EQ(requests[asked + 1].range, "");
    }
}

}  // namespace file_downloader_test
