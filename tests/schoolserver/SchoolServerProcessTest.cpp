// The `school-server` executable as a process, spoken to by the application's own senders.
#include "ServerProcess.h"

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/Result.h"
#include "core/Student.h"
#include "core/request/RequestEnvelope.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "core/support/AppEnvironment.h"
#include "core/transfer/FileDownloader.h"
#include "core/transfer/FileUploader.h"
#include "core/vocabulary/TwoMinutesInfo.h"
#include "core/zip/ZipArchive.h"
#include "platform/net/FileDownload.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Configuration.h"
#include "schoolserver/HomeworkSite.h"
#include "support/TestPaths.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <memory>

namespace school_server_process_test {

namespace fs = std::filesystem;

// Distinctive enough that finding it in a log or a kept file cannot be a chance match with other
// text.
const char* const kPassword = "Pw-of-the-demo-pupil-71";

// Collects what the application's senders report, successes apart from failures. The numbers only
// grow during a test, so a test that waits for one more event takes the count before it starts the
// transfer.
class Heard : public RequestManagerDelegate, public FileDownloaderDelegate, public FileUploaderDelegate {
public:
    void requestTypeDidFinish(int type, const RequestObject&, const RequestObject&) override { finished.push_back(type); }
    void requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&) override
    {
        failed.push_back(type);
    }
    // Success and failure both count, so a wait ends either way. The bytes of the saved file then
    // decide whether the download was right.
    void fileDownloaderDidFinish(const std::shared_ptr<FileDownloader>&) override { ++downloads; }
    void fileDownloaderDidFail(const std::shared_ptr<FileDownloader>&, const RequestErrorPtr&) override { ++downloads; }
    void fileUploaderDidFinish(const std::shared_ptr<FileUploader>&, const std::shared_ptr<Result>&) override
    {
        ++uploadsDone;
    }
    void fileUploaderDidFail(const std::shared_ptr<FileUploader>&, const RequestErrorPtr&) override { ++uploadsFailed; }

    std::vector<int> finished, failed;
    int downloads = 0, uploadsDone = 0, uploadsFailed = 0;
};

// Makes the missing parent folders and replaces a file that is already there, which the tests use
// to swap a served package.
void writeProcessFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte 256 is
// 256 * 131 + 1, which leaves 1. Bytes put back at a wrong offset therefore show up in a
// comparison.
std::string patternBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
    return bytes;
}

// Every regular file below `folder`, relative to it.
std::vector<std::string> filesBelow(const fs::path& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), folder).string());
    // Directory iteration has no defined order, so the names are sorted to be comparable with a
    // fixed list.
    std::sort(files.begin(), files.end());
    return files;
}

// The shipped signing constant: the server process reads it from the same resources.
std::string shippedSigningConstant()
{
    return fnd::Configuration::fromFiles(fs::path(PARLORA_RESOURCES_DIR) / "config" / "defaults.json", {})
        .string("upload.signingConstant");
}

// Runs the real server as a child process on a temporary data folder and points the application's
// shared configuration and DataSource at it. Requests, downloads and uploads then go through the
// application's own classes, report to Heard, and are checked against the files and the log the
// server leaves. The event loop and the clock belong to the test, so nothing arrives unless
// waitFor() runs the loop.
class SchoolServerProcessTest : public ::testing::Test {
protected:
    SchoolServerProcessTest()
    {
        writeProcessFile(data / "webcall" / "getDistrictByCity.json", "{'districts':[{'id':1,'name':'demo'}]}");
        writeProcessFile(data / "webcall" / "getHomeworkScore.json", "{'scores':[]}");
        writeProcessFile(data / "webcall" / "getWordLists.json", "{'lists':[]}");
        writeProcessFile(data / "webcall" / "multiScore.json", "{'result':'success'}");
        writeProcessFile(data / "webcall" / "downloadEncryptedById" / "896.bin", package);
        writeProcessFile(data / "accounts.json",
                  nlohmann::json({{"accounts", {{{"domainId", "demo"}, {"userName", "lily"}, {"password", kPassword},
                                                 {"reply", "{'result':'1','schoolUrl':'${base}'}"}}}},
                                  {"refused", "{'result':'0'}"}})
                      .dump());
        // The process starts once its data files are written, and the settings below need the
        // address it then has.
        server = std::make_unique<ServerProcess>(data, log);
        useSigningConstant(shippedSigningConstant());
        AppInfo& info = *DataSource::sharedDataSource()->appInfo();
        info.schoolUrl = server->baseUrl();
        info.domainId = "demo";
        info.userName = "lily";
        info.passWord = kPassword;
        info.macAddress = "AB-CD-EF-01-02-03";
        manager->addDelegate(heard);
    }
    ~SchoolServerProcessTest() override
    {
        // The manager goes first, while the server and the shared objects it works with still
        // exist. The shared ones outlive a fixture object, so they are released here to keep this
        // test's address and login out of the next.
        manager.reset();
        server.reset();
        fnd::Configuration::setShared(nullptr);
        TwoMinutesInfo::releaseInstance();
        DataSource::releaseInstance();
    }

    // Replaces the whole shared configuration, so both server addresses have to be given again
    // along with the constant. Only the application's side changes: the running server keeps the
    // constant it read itself, and a test can make the two disagree.
    void useSigningConstant(const std::string& constant)
    {
        nlohmann::json values = {{"servers", {{"central", server->baseUrl()}, {"school", server->baseUrl()}}},
                                 {"upload", {{"signingConstant", constant}}}};
        fnd::Configuration::setShared(std::make_shared<fnd::Configuration>(values, nlohmann::json::object()));
    }

    // Runs the application's loop until the condition holds or the patience runs out. A plain
    // sleep would not run the loop that the senders depend on.
    bool waitFor(const std::function<bool()>& done)
    {
        return env.loop().runUntil(done, testsupport::kPatience);
    }

    // Uploads a zip of recordings through the application's uploader; true when it reported success.
    bool uploadRecordings(const std::vector<std::pair<std::string, std::string>>& entries, int second, int minute = 5,
                          int hour = 9)
    {
        // The clock decides the date of the result, and the server's folder is named after that
        // date without padding: 2026-03-07 09:05:02 becomes 202637952. The clock must therefore be
        // set before the result is made and saved.
        fnd::DateComponents parts;
        parts.year = 2026;
        parts.month = 3;
        parts.day = 7;
        parts.hour = hour;
        parts.minute = minute;
        parts.second = second;
        env.clock().setNow(fnd::Calendar::date(parts)->secondsSince1970);
        auto result = std::make_shared<Result>();
        result->sentencesNum = static_cast<int>(entries.size());
        result->saveResultData();
        // The zip is written at the path the application derives from the result's date, so the
        // result has to be saved first.
        const std::string zipPath = FileUploader::recordingsZipPath(*result->resultDate());
        ZipArchive zip;
        EXPECT_TRUE(zip.createZipFile2(zipPath));
        for (const auto& [name, bytes] : entries) {
            // One scratch file serves all entries in turn, each added to the zip before the next
            // overwrites it.
            writeProcessFile(home.path() / "entry", bytes);
            EXPECT_TRUE(zip.addFileToZip((home.path() / "entry").string(), name));
        }
        // The archive must be closed before the uploader starts, because a zip gets its central
        // directory at the end.
        EXPECT_TRUE(zip.closeZipFile2());
        // A test may upload more than once, so the wait is for one event more than there were, not
        // for the first ever.
        const int before = heard->uploadsDone + heard->uploadsFailed;
        auto uploader = std::make_shared<FileUploader>(heard);
        uploader->setResultData(result);
        uploader->start();
        EXPECT_TRUE(waitFor([&] { return heard->uploadsDone + heard->uploadsFailed > before; }));
        // uploadsDone covers the whole test and stays above zero after an earlier success. The
        // flag on this call's own result is what tells a later refusal apart.
        return heard->uploadsDone > 0 && result->isResultUpload;
    }

    std::string serverLog() const { return readWholeFile(log); }

    TempDir root;
    // Kept apart from root, so that a sweep of root finds the server's files and not the zips'
    // scratch file or the downloads.
    TempDir home;
    // Built from root, and so is the log path, which means root has to stay declared before them:
    // members are initialized in the order of declaration.
    const fs::path data = root.path() / "data";
    const fs::path log = root.path() / "server.log";
    const std::string package = patternBytes(300000);
    AppEnvironment env;
    std::unique_ptr<ServerProcess> server;
    std::shared_ptr<RequestManager> manager = std::make_shared<RequestManager>();
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
};

TEST_F(SchoolServerProcessTest, GuestPathActionsAnswerAndUnknownActionsFail)
{
    manager->sendRequest(kRequestTypeGetDistrictByCity, {"11"});
    manager->sendRequest(kRequestTypeGetHomeworkScore, {"0"});
    manager->sendRequest(kRequestTypeGetWordLists, {"0"});
    manager->sendRequest(kRequestTypeMoodSpit, {"0"});  // no data for it
    // Waits for four answers of either kind, so an unexpected failure shows up in the comparison
    // below and not as a timeout.
    ASSERT_TRUE(waitFor([&] { return heard->finished.size() + heard->failed.size() >= 4; }));
    // The answers may arrive in any order, so they are sorted by type number. The expected list
    // follows those numbers, not the order of sending.
    std::sort(heard->finished.begin(), heard->finished.end());
    EXPECT_EQ(heard->finished, (std::vector<int>{kRequestTypeGetDistrictByCity, kRequestTypeGetWordLists,
                                                 kRequestTypeGetHomeworkScore}));
    EXPECT_EQ(heard->failed, std::vector<int>{kRequestTypeMoodSpit});
}

// A cut package download resumes from the server's ETag while the file is the same; after the file was replaced
// the resume takes the new file whole, never a splice of the two.
TEST_F(SchoolServerProcessTest, APackageCutMidTransferResumesOnlyWhileTheFileIsTheSame)
{
    const AppInfo& info = *DataSource::sharedDataSource()->appInfo();
    // The query is built once, so the plain client and the application's downloader ask for
    // exactly the same thing.
    const std::string query = "/estore/webinterface/webcall.action?msg=" +
                              RequestEnvelope::queryValue(RequestEnvelope::wireText(RequestEnvelope::build(
                                  "downloadEncryptedById", {"896"}, info, *fnd::Configuration::shared())));
    httplib::Client client("127.0.0.1", server->port());
    auto first = client.Get(query);
    ASSERT_TRUE(first);
    const net::FileDownload::Version version{first->get_header_value("ETag"), first->get_header_value("Last-Modified"),
                                             static_cast<std::int64_t>(package.size())};
    EXPECT_FALSE(version.etag.empty());
    EXPECT_FALSE(version.lastModified.empty());
    const fs::path served = data / "webcall" / "downloadEncryptedById" / "896.bin";
    // The same length with four other bytes at the start: the size cannot tell the two files
    // apart, only the version can. Old bytes kept from the partial file would show at once, as
    // they include those four.
    const std::string replaced = patternBytes(package.size()).replace(0, 4, "NEW!");
    // The unchanged case has to run first, since the other one replaces the served file for the
    // rest of the test.
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "the same file");
        if (replace) {
            writeProcessFile(served, replaced);
            // Last-Modified counts whole seconds, and the rewrite may fall in the same second as
            // the first version. Moving the time ten seconds on makes the two differ for certain.
            fs::last_write_time(served, fs::last_write_time(served) + std::chrono::seconds(10));
        }
        auto downloader = std::make_shared<FileDownloader>(heard, server->baseUrl() + query, kRequestTypeDownloadEncryptedById);
        const std::string target = (home.path() / (replace ? "b.pkg" : "a.pkg")).string();
        downloader->setSaveFilePath(target);
        // What a cut transfer left behind: its bytes and the version they belong to.
        writeProcessFile(FileDownloader::partialFilePath(target), package.substr(0, 123457));
        // The partial file holds 123457 of 300000 bytes, so 176543 are left to fetch. The saved
        // version lets the downloader ask for them on condition that the file is still the same.
        ASSERT_TRUE(net::FileDownload::saveVersion(FileDownloader::partialFilePath(target), version));
        const int before = heard->downloads;
        downloader->start();
        ASSERT_TRUE(waitFor([&] { return heard->downloads > before; }));
        // Compared inside EXPECT_TRUE, so a failure does not print two texts of 300000 bytes.
        EXPECT_TRUE(readWholeFile(target) == (replace ? replaced : package));
    }
    auto stale = client.Get(query, {{"Range", "bytes=100-"}, {"If-Range", version.etag}});
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->status, 200) << "a range of a version the server no longer has: the whole file";
    // The same range with the current ETag gets a partial answer, which shows that the 200 above
    // came from the old tag and not from ranges being ignored.
    auto fresh = client.Get(query, {{"Range", "bytes=100-"}, {"If-Range", stale->get_header_value("ETag")}});
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->status, 206);
}

TEST_F(SchoolServerProcessTest, UploadIsStoredWithItsScoreAndAChangedSignatureIsRefused)
{
    manager->sendRequest(kRequestTypeMultiScore, {"demo", "lily", kPassword, "7", "896", "88"});
    ASSERT_TRUE(waitFor([&] { return heard->finished.size() + heard->failed.size() >= 1; }));
    EXPECT_TRUE(uploadRecordings({{"1.mp3", "first"}, {"2.mp3", "second"}}, 2));
    // The stamp is that of 09:05:02, the default hour and minute with second 2. The folder 1 below
    // it is the first upload under that stamp.
    const fs::path stored = data / "received" / "AB-CD-EF-01-02-03" / "202637952" / "1";
    EXPECT_EQ(readWholeFile(stored / "1.mp3"), "first");
    EXPECT_EQ(readWholeFile(stored / "2.mp3"), "second");
    // The file's name is not fixed here, so the folder is listed and must hold exactly one score.
    const auto scores = filesBelow(data / "received" / "scores");
    ASSERT_EQ(scores.size(), 1u);
    const std::string score = readWholeFile(data / "received" / "scores" / scores.front());
    EXPECT_NE(score.find("88"), std::string::npos);
    EXPECT_NE(score.find("lily"), std::string::npos);
    EXPECT_EQ(score.find(kPassword), std::string::npos) << "a pupil's password is never kept: " << score;

    // From here the application signs with a constant the server does not share, so the next
    // upload carries a signature that does not match.
    useSigningConstant("0000000000000000000000000000FFFF");
    EXPECT_FALSE(uploadRecordings({{"1.mp3", "forged"}}, 3));
    EXPECT_EQ(readWholeFile(stored / "1.mp3"), "first");
    // The refused upload was made at second 3, so its stamp would end in 53. Not even its folder
    // may exist.
    EXPECT_FALSE(fs::exists(data / "received" / "AB-CD-EF-01-02-03" / "202637953"));
}

// 10:01:11 and 10:11:01 both give the unpadded stamp "20263710111": the second upload of that name
// is kept beside the first, and each answer counts its own recordings.
TEST_F(SchoolServerProcessTest, UploadsWithCollidingStampsAreBothKept)
{
    // The arguments run second, minute, hour: 11, 1, 10 is 10:01:11, and 1, 11, 10 in the next
    // call is 10:11:01.
    EXPECT_TRUE(uploadRecordings({{"1.mp3", "first round"}, {"2.mp3", "first round too"}}, 11, 1, 10));
    EXPECT_TRUE(uploadRecordings({{"1.mp3", "second round"}}, 1, 11, 10));
    const fs::path uploads = data / "received" / "AB-CD-EF-01-02-03" / "20263710111";
    EXPECT_EQ(filesBelow(uploads), (std::vector<std::string>{"1/1.mp3", "1/2.mp3", "2/1.mp3"}));
    EXPECT_EQ(readWholeFile(uploads / "1" / "1.mp3"), "first round");
    EXPECT_EQ(readWholeFile(uploads / "2" / "1.mp3"), "second round");
    // The process is ended before its log is read, so no line is still on its way to the file.
    server->stop();
    const std::string text = serverLog();
    EXPECT_NE(text.find("upload stored 2 recordings"), std::string::npos) << text;
    EXPECT_NE(text.find("upload stored 1 recordings"), std::string::npos) << text;
}

// The exam-score servlet's uploads and the score ids it handed out outlive the process.
TEST_F(SchoolServerProcessTest, ExamScoresSurviveARestartAndIdsContinue)
{
    // The port is read at each call, because the restart below puts another process behind
    // `server`. The token goes into both the query and the form, so that both kept copies can be
    // checked for it. A lost reply gives a null value, on which value() throws.
    auto upload = [&] {
        httplib::Client client("127.0.0.1", server->port());
        httplib::MultipartFormDataItems items = {{"filename", "t1.zip", "", ""},
                                                 {"token", "3", "", ""},
                                                 {"file", "answers", "t1.zip", "application/zip"}};
        auto reply = client.Post(std::string(schoolserver::HomeworkSite::kExamScorePath) + "?filename=t1.zip&token=3",
                                 items);
        return reply ? nlohmann::json::parse(reply->body, nullptr, false) : nlohmann::json();
    };
    auto scoresOf = [&](const std::string& ids) {
        httplib::Client client("127.0.0.1", server->port());
        std::string text = nlohmann::json({{"action", "getHomeworkScore"}, {"paras", {ids}}}).dump();
        std::replace(text.begin(), text.end(), '"', '\'');
        auto reply = client.Get("/webinterface/webcall.action?msg=" +
                                RequestEnvelope::queryValue(fnd::Base64::encode(text)));
        return reply ? nlohmann::json::parse(reply->body, nullptr, false) : nlohmann::json();
    };
    EXPECT_EQ(upload().value("scoreId", 0), 1001);
    // The old process has to end before the new one opens the same folder and log. A plain
    // assignment would start the second while the first still ran.
    server.reset();
    server = std::make_unique<ServerProcess>(data, log);
    // The fixture's getHomeworkScore.json has no scoreList, so this answer can only come from the
    // upload kept before the restart.
    EXPECT_EQ(scoresOf("1001")["scoreList"],
              nlohmann::json::parse(R"([{"scoreId":1001,"score":86.5}])"));
    EXPECT_EQ(upload().value("scoreId", 0), 1002) << "ids continue after those on disk";
    const std::string kept = readWholeFile(data / "received" / "examscore" / "1.json");
    EXPECT_NE(kept.find("t1.zip"), std::string::npos) << kept;
    const nlohmann::json keptUpload = nlohmann::json::parse(kept);
    // Query and fields are kept as lists of pairs with the name first.
    for (const char* where : {"query", "fields"})
        for (const auto& pair : keptUpload.at(where))
            EXPECT_NE(pair.at(0), "token") << "the upload token is not kept: " << kept;
    // The second upload has id 1002 and file number 2, and its bytes are kept as they came,
    // although they are no real zip.
    EXPECT_EQ(readWholeFile(data / "received" / "examscore" / "2.zip"), "answers");
}

TEST_F(SchoolServerProcessTest, DotDotNamesWriteNothingOutsideTheDataFolder)
{
    // One name that climbs out of its folder is enough for the upload not to count as a success,
    // even with a good recording beside it.
    EXPECT_FALSE(uploadRecordings({{"../../outside.mp3", "escape"}, {"1.mp3", "kept"}}, 4));
    // The device's address becomes a folder name below received/, so ".." there would climb to the
    // data folder itself.
    DataSource::sharedDataSource()->appInfo()->macAddress = "..";
    EXPECT_FALSE(uploadRecordings({{"1.mp3", "by a dotted device"}}, 5));
    std::vector<std::string> outside;
    // The server may write below data/ and into its log, and any other file under root counts as
    // escaped.
    for (const std::string& file : filesBelow(root.path()))
        if (file.rfind("data/", 0) != 0 && file != "server.log")
            outside.push_back(file);
    EXPECT_TRUE(outside.empty()) << outside.front();
    // Two steps up from an upload's numbered folder still end inside received/, where the check
    // above sees nothing wrong, so the name is looked for here too.
    for (const std::string& file : filesBelow(data / "received"))
        EXPECT_EQ(file.find("outside"), std::string::npos) << file;
}

TEST_F(SchoolServerProcessTest, TheLogHoldsNoPasswordEnvelopeOrSignature)
{
    auto student = std::make_shared<Student>();
    student->domainId = "demo";
    student->userName = "lily";
    student->passWord = kPassword;
    // The login carries the password in its request, which gives the server something it must keep
    // out of the log.
    manager->getLogin(student);
    ASSERT_TRUE(waitFor([&] { return heard->finished.size() + heard->failed.size() >= 1; }));
    EXPECT_TRUE(uploadRecordings({{"1.mp3", "one"}}, 6));
    server->stop();
    const std::string text = serverLog();
    // These two lines must be present first: on an empty log the checks for absent text below
    // would pass without proving anything.
    EXPECT_NE(text.find("parloraLogin 200"), std::string::npos) << text;
    EXPECT_NE(text.find("upload stored 1"), std::string::npos) << text;
    EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
    // The envelope travels encoded in the msg parameter, where a search for the plain password
    // would miss it, so the parameter itself must not appear.
    EXPECT_EQ(text.find("msg="), std::string::npos) << text;
    EXPECT_EQ(text.find(shippedSigningConstant()), std::string::npos) << text;
}

}  // namespace school_server_process_test
