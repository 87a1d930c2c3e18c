/*
 * Packs a practice round's recordings into a zip, uploads it to a school server running inside the
 * test, and clears unclaimed leftovers from the temporary folder. The fixture's result and its
 * list of recordings disagree on purpose, so that sentence 1 alone has both a score and a file.
 * Packing runs on a queue and hands its result over on the main loop, which the fixture turns
 * while it waits. The uploader is given just the result and finds the zip by the round's date, so
 * a test packs first and uploads afterwards.
 */
#include "core/DataSource.h"
#include "core/AppInfo.h"
#include "core/Result.h"
#include "core/support/AppEnvironment.h"
#include "core/transfer/FileUploader.h"
#include "core/transfer/RoundRecordings.h"
#include "core/zip/ZipArchive.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/StorageFolders.h"
#include "practice/HubRows.h"
#include "practice/RecordingsZip.h"
#include "schoolserver/DataSite.h"
#include "schoolserver/SchoolServer.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path)
{
    // Binary mode keeps the bytes as they are; a file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names and bytes of the files below a folder.
std::map<std::string, std::string> filesBelow(const fs::path& folder)
{
    // Keyed by bare file name, so subfolders are ignored and two files of the same name would
    // leave one entry. A folder that does not exist makes the iterator throw, which fails the
    // test.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = readFile(entry.path());
    return files;
}

// Counts both outcomes, so that upload() can stop waiting on whichever comes and the test can then
// tell which it was.
class RecordingsZipUploaderReports : public FileUploaderDelegate {
public:
    void fileUploaderDidFinish(const std::shared_ptr<FileUploader>&, const std::shared_ptr<Result>&) override
    {
        ++finishes;
    }
    void fileUploaderDidFail(const std::shared_ptr<FileUploader>&, const RequestErrorPtr&) override { ++failures; }
    int finishes = 0;
    int failures = 0;
};

// A stored round of sentences 1 and 3, with the recordings of an earlier round of sentence 2
// still listed and the recording of sentence 3 gone.
class RecordingsZipTest : public ::testing::Test {
protected:
    RecordingsZipTest()
    {
        // Pins the date that names the zip: this is 15:05:02 UTC on 1 March 2024, which at eight
        // hours ahead gives 20240301230502.zip.
        env.clock().setNow(1709305502);
        for (std::int64_t id : {1, 3})
            result->setSentenceResult(std::make_shared<SentenceResult>(), id);
        result->saveResultData();
        for (int n : {1, 2}) {
            const fs::path mp3 = fnd::StorageFolders::tmp() / ("1-" + std::to_string(n) + ".mp3");
            // The temporary stream closes at the end of the statement, so the bytes are on disk
            // before anything is packed.
            std::ofstream(mp3, std::ios::binary) << "mp3 of sentence " << n;
            recordings[mp3.filename().string()] = mp3.string();
        }
        // Listed but never written: sentence 3 has a result and an entry here, yet no file behind
        // it.
        recordings["1-3.mp3"] = (fnd::StorageFolders::tmp() / "1-3.mp3").string();
    }
    ~RecordingsZipTest() override { DataSource::releaseInstance(); }

    void waitFor(const std::function<bool()>& done)
    {
        // A fatal failure leaves this helper but not its caller, so callers must cope with a wait
        // that timed out.
        ASSERT_TRUE(testsupport::waitFor(env.loop(), done)) << "timed out";
    }

    // Packs the round and waits for the hand-over on the main loop.
    std::pair<std::string, std::string> pack()
    {
        fnd::OperationQueue queue("zip", 1);
        std::optional<std::pair<std::string, std::string>> handed;
        practice::RecordingsZip::pack(*result, recordings, queue,
                                      [&](const std::string& name, const std::string& path) { handed = {name, path}; });
        // The callback writes to the local variable by reference, so pack() has to stay here until
        // the hand-over has happened.
        waitFor([&] { return handed.has_value(); });
        // After a time-out this yields two empty strings instead of reading an empty optional.
        return handed.value_or(std::pair<std::string, std::string>{});
    }

    // Sends the round's zip once to the school server's upload site on `data`.
    std::shared_ptr<RecordingsZipUploaderReports> upload(const TempDir& data)
    {
        // The same constant goes to the receiving site and into the configuration below, so that
        // both ends sign with one value.
        const std::string constant = "C0NST";
        schoolserver::DataSite site(data.path(), constant, [](const std::string&) {});
        schoolserver::SchoolServer server;
        site.install(server);
        server.start();
        nlohmann::json values = {{"servers", {{"central", server.baseUrl()}}},
                                 {"upload", {{"signingConstant", constant}}}};
        // The configuration is shared by the whole process; it is replaced for this upload and
        // reset to null before returning.
        fnd::Configuration::setShared(std::make_shared<fnd::Configuration>(values, nlohmann::json::object()));
        DataSource::sharedDataSource()->appInfo()->macAddress = "AB-CD-EF-01-02-03";
        auto reports = std::make_shared<RecordingsZipUploaderReports>();
        auto uploader = std::make_shared<FileUploader>(reports);
        uploader->setResultData(result);
        uploader->start();
        // Either outcome ends the wait, so a failed upload shows up in the counts and not as a
        // time-out.
        waitFor([&] { return reports->finishes + reports->failures > 0; });
        server.stop();
        fnd::Configuration::setShared(nullptr);
        return reports;
    }

    AppEnvironment env;
    std::shared_ptr<Result> result = std::make_shared<Result>();
    std::map<std::string, std::string> recordings;
};

TEST_F(RecordingsZipTest, ZipHoldsExactlyThisRoundsRecordingsUnderTheUploadersName)
{
    const auto [name, path] = pack();
    // The packer must use the path the uploader works out from the date, because nothing else
    // tells the uploader where the zip is.
    EXPECT_EQ(path, FileUploader::recordingsZipPath(*result->resultDate()));
    EXPECT_EQ(name, "20240301230502.zip");
    TempDir unpacked;
    ZipArchive zip;
    ASSERT_TRUE(zip.unzipOpenFile(path));
    ASSERT_TRUE(zip.unzipFileTo(unpacked.path().string(), std::string(ZipArchive::kKeepNamesType), true));
    zip.unzipCloseFile();
    // Sentence 2 is left out because it has no result in this round, sentence 3 because its file
    // is gone.
    EXPECT_EQ(filesBelow(unpacked.path()), (std::map<std::string, std::string>{{"1-1.mp3", "mp3 of sentence 1"}}));
}

TEST_F(RecordingsZipTest, PackedZipIsSentToTheSchoolServersUploadSite)
{
    TempDir data;

    const auto [name, path] = pack();
    const auto reports = upload(data);

    EXPECT_EQ(reports->finishes, 1);
    EXPECT_TRUE(result->isMp3ResultUpload);
    EXPECT_FALSE(fs::exists(path)) << "the sent zip is deleted";
    EXPECT_EQ(filesBelow(data.path() / "received"),
              (std::map<std::string, std::string>{{"1-1.mp3", "mp3 of sentence 1"}}));
}

// The zip of a round whose score was accepted is gone (the process died before the upload): the
// kept recordings are packed again and sent; with them gone too, the hub row says so.
TEST_F(RecordingsZipTest, ALostZipIsPackedAgainAndWithoutRecordingsTheRowSaysTheyAreLost)
{
    TempDir data;
    // With the score already accepted, the recordings are what remains to be sent.
    result->isScoreResultUpload = true;

    const auto [name, path] = pack();
    fs::remove(path);
    // The list includes 1-3.mp3, which was never written; fs::remove returns false for a missing
    // file and does not throw.
    for (const auto& [entry, file] : recordings) fs::remove(file);  // leaving the screen deletes them
    // Both the zip and the original recordings are gone, yet the row reports a failed upload and
    // not a loss, because the copies kept for the round are still there.
    EXPECT_EQ(HubRows::uploadState(*result), "声音上传失败");
    const auto reports = upload(data);
    EXPECT_EQ(reports->finishes, 1);
    EXPECT_EQ(filesBelow(data.path() / "received"),
              (std::map<std::string, std::string>{{"1-1.mp3", "mp3 of sentence 1"}}));
    EXPECT_FALSE(fs::exists(RoundRecordings::folder(*result->resultDate()))) << "dropped once received";

    // Clearing the flags makes the round count as not uploaded again, now with neither a zip nor
    // kept copies to send.
    result->isResultUpload = false;
    result->isMp3ResultUpload = false;
    EXPECT_EQ(HubRows::uploadState(*result), "录音文件已丢失");
}

}  // namespace

namespace {

// At start-up only the zips and kept recordings of stored rounds stay; other files of the temporary
// folder are not the rounds' to remove.
TEST_F(RecordingsZipTest, UnclaimedRoundZipsAndRecordingsAreRemovedAtStartUp)
{
    const fnd::Date stored = *result->resultDate();
    // Ninety seconds later gives a name of its own: 20240301230632.zip beside the stored round's
    // 20240301230502.zip.
    const fnd::Date orphan = stored.addingSeconds(90);
    for (const fnd::Date& date : {stored, orphan}) {
        std::ofstream(FileUploader::recordingsZipPath(date), std::ios::binary) << "zip";
        RoundRecordings::keep(date, recordings);
    }
    const fs::path tmp = fnd::StorageFolders::tmp();
    // Names chosen to come close to a round's: 123.zip is all digits but shorter than the 14 of a
    // round's date.
    for (const char* other : {"notes.zip", "123.zip", "round-later"}) std::ofstream(tmp / other) << "other";
    // Proves the orphan's folder was there, so that its absence further down is the work of the
    // clean-up.
    ASSERT_TRUE(fs::exists(RoundRecordings::folder(orphan)));

    RoundRecordings::removeUnclaimed({stored});

    EXPECT_TRUE(fs::exists(FileUploader::recordingsZipPath(stored)));
    EXPECT_TRUE(fs::exists(RoundRecordings::folder(stored)));
    EXPECT_FALSE(fs::exists(FileUploader::recordingsZipPath(orphan)));
    EXPECT_FALSE(fs::exists(RoundRecordings::folder(orphan)));
    for (const char* other : {"notes.zip", "123.zip", "round-later"}) EXPECT_TRUE(fs::exists(tmp / other)) << other;
}

}  // namespace
