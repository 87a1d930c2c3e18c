/*
 * Runs uploads of a result's recordings zip against the fixture's local server and checks what
 * goes out and what comes back. The fixture lays down the configuration, the device address, a
 * fixed clock, a saved result and its zip. upload() then scripts the server's replies, starts the
 * uploader and waits for an end. After that the tests compare the requests the server saw, the
 * delegate's tallies, the flags on the result and whether the zip is still on disk.
 */
#include "TransferFixture.h"

#include "core/AppInfo.h"
#include "core/Result.h"
#include "core/transfer/FileUploader.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Md5.h"

#include <vector>

namespace file_uploader_test {

constexpr const char* kConstant = "0123456789ABCDEF0123456789ABCDEF";

// The calendar's answer is dereferenced without a check, so the six numbers must form a real date.
fnd::Date dateOf(int year, int month, int day, int hour, int minute, int second)
{
    fnd::DateComponents parts;
    parts.year = year;
    parts.month = month;
    parts.day = day;
    parts.hour = hour;
    parts.minute = minute;
    parts.second = second;
    return *fnd::Calendar::date(parts);
}

// Tallies the uploader's reports. ends() adds both kinds of end, so a wait on it stops after
// success and failure alike, and counts keeps the progress numbers in order of arrival.
class UploadReports : public FileUploaderDelegate {
public:
    void fileUploaderDidFinish(const std::shared_ptr<FileUploader>&, const std::shared_ptr<Result>&) override
    {
        ++finishes;
    }
    void fileUploaderDidFail(const std::shared_ptr<FileUploader>&, const RequestErrorPtr&) override { ++failures; }
    void fileUploadingWithFileCount(const std::shared_ptr<FileUploader>&, std::int64_t count) override
    {
        counts.push_back(count);
    }
    int ends() const { return finishes + failures; }

    int finishes = 0;
    int failures = 0;
    std::vector<std::int64_t> counts;
};

class FileUploaderTest : public TransferFixture {
protected:
    FileUploaderTest()
    {
        nlohmann::json values = {{"servers", {{"central", server.baseUrl()}}}, {"upload", {{"signingConstant", kConstant}}}};
        fnd::Configuration::setShared(std::make_shared<fnd::Configuration>(values, nlohmann::json::object()));
        DataSource::sharedDataSource()->appInfo()->macAddress = "AB-CD-EF-01-02-03";
        // The clock is set before saveResultData(), since the tests expect the result's date to be
        // this moment. The zip path is built from that date, so the zip can only be written after
        // the save.
        environment.clock().setNow(dateOf(2015, 3, 7, 9, 5, 2).secondsSince1970);
        result->sentencesNum = 3;
        result->saveResultData();
        writeFile(FileUploader::recordingsZipPath(*result->resultDate()), zipBytes);
    }
    // The shared configuration outlives the fixture object, so it is cleared here to keep it from
    // reaching the next test.
    ~FileUploaderTest() override { fnd::Configuration::setShared(nullptr); }

    void upload(schoolserver::FileServer::Upload script)
    {
        server.setUpload(FileUploader::kUploadPath, std::move(script));
        uploader->setResultData(result);
        uploader->start();
        // Waits for the first end of either kind, then settles, so that a surplus second report
        // would still be counted by the tests that expect exactly one.
        waitFor([&] { return reports->ends() > 0; });
        settle();
    }

    const std::string zipBytes = patternBytes(5000);
    std::shared_ptr<Result> result = std::make_shared<Result>();
    std::shared_ptr<UploadReports> reports = std::make_shared<UploadReports>();
    // Must stay below reports: members are initialised in order of declaration, and this one takes
    // reports as its delegate.
    std::shared_ptr<FileUploader> uploader = std::make_shared<FileUploader>(reports);
};

TEST_F(FileUploaderTest, NamesAndDateTextOfAResultDate)
{
    const fnd::Date date = dateOf(2015, 3, 7, 9, 5, 2);
    // The parts are joined without padding: 2015, 3, 7, 9, 5, 2 gives 201537952. The local zip
    // pads them to two digits instead, giving 20150307090502.
    EXPECT_EQ(FileUploader::uploadFileName(date), "201537952.zip");
    EXPECT_EQ(FileUploader::dateText(date), "2015-03-07 09:05:02");
    EXPECT_EQ(std::filesystem::path(FileUploader::recordingsZipPath(date)).filename(), "20150307090502.zip");
    // Without padding these two dates share a name; the local zips must not.
    const fnd::Date january = dateOf(2015, 1, 11, 1, 1, 1);
    // Both dates come out as 2015 followed by six ones: 1, 11, 1, 1, 1 and 11, 1, 1, 1, 1. Padded,
    // they differ as 20150111010101 and 20151101010101.
    const fnd::Date november = dateOf(2015, 11, 1, 1, 1, 1);
    EXPECT_EQ(FileUploader::uploadFileName(january), FileUploader::uploadFileName(november));
    EXPECT_NE(FileUploader::recordingsZipPath(january), FileUploader::recordingsZipPath(november));
}

TEST_F(FileUploaderTest, TextFieldsGoInTheirOrderBeforeTheFile)
{
    upload({{"{'result':'success'}"}, false});
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    std::vector<std::string> names;
    for (const auto& part : requests.front().parts)
        names.push_back(part.name);
    // Order is checked on the list the server received, because the next test files the parts in a
    // map by name and so loses it.
    EXPECT_EQ(names, (std::vector<std::string>{"index", "date", "appCode", "mac", "sign", "file"}));
}

TEST_F(FileUploaderTest, SignedMultipartPostThenProgressRepliesThenOneSuccess)
{
    // The replies cover a bare object, one wrapped in a tag, text that is not JSON, two objects in
    // one piece, and success in capitals. The unreadable one adds no count and the joined pair
    // adds two, which gives 1, 2, 3, 4.
    upload({{"{'result':'1'}", "<real>{'result':'2'}</real>", "not json", "{'result':'3'} {'result':'4'}",
             "{'result':'SUCCESS'}"},
            false});

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests.front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, FileUploader::kUploadPath);
    std::map<std::string, schoolserver::FileServer::Part> parts;
    for (const auto& part : request.parts)
        parts[part.name] = part;
    ASSERT_EQ(parts.size(), 6u);
    EXPECT_EQ(parts["index"].bytes, "1");
    EXPECT_EQ(parts["date"].bytes, "2015-03-07 09:05:02");
    EXPECT_EQ(parts["appCode"].bytes, "43");
    EXPECT_EQ(parts["mac"].bytes, "AB-CD-EF-01-02-03");
    // The signature recomputed by hand: Base64 of "1|2015-03-07 09:05:02|43|AB-CD-EF-01-02-03|".
    const std::string base64 = "MXwyMDE1LTAzLTA3IDA5OjA1OjAyfDQzfEFCLUNELUVGLTAxLTAyLTAzfA==";
    // The signed text is the Base64 string, a bar and the signing constant. MD5 yields 16 bytes,
    // hence 32 hex digits.
    EXPECT_EQ(parts["sign"].bytes, fnd::Md5::hexUpper(base64 + "|" + kConstant));
    EXPECT_EQ(parts["sign"].bytes.size(), 32u);
    EXPECT_EQ(parts["file"].fileName, "201537952.zip");
    EXPECT_EQ(parts["file"].contentType, "application/x-zip-compressed");
    EXPECT_EQ(parts["file"].bytes, zipBytes);

    EXPECT_EQ(reports->counts, (std::vector<std::int64_t>{1, 2, 3, 4})) << "joined replies count one by one";
    EXPECT_EQ(reports->finishes, 1);
    EXPECT_EQ(reports->failures, 0);
    EXPECT_TRUE(result->isResultUpload);
    EXPECT_TRUE(result->isMp3ResultUpload);
    // The zip is deleted after success, whereas a failed upload leaves it in place.
    EXPECT_FALSE(std::filesystem::exists(FileUploader::recordingsZipPath(*result->resultDate())));
}

TEST_F(FileUploaderTest, EveryEndWithoutSuccessIsOneFailureAndKeepsTheZip)
{
    struct Case {
        const char* name;
        schoolserver::FileServer::Upload script;
    };
    for (const Case& c : {Case{"cut connection", {{"{'result':'1'}"}, true}},
                          Case{"all replies but no success", {{"{'result':'1'}", "{'result':'2'}", "{'result':'3'}"}, false}},
                          Case{"nothing at all", {{}, false}}}) {
        // The tallies are reset through the pointer, not replaced by a new object, because the
        // uploader was built with this very delegate.
        SCOPED_TRACE(c.name);
        *reports = UploadReports();
        // Set to true beforehand, so that finding it false afterwards proves the failed upload
        // cleared it.
        result->isResultUpload = true;
        upload(c.script);
        EXPECT_EQ(reports->failures, 1);
        EXPECT_EQ(reports->finishes, 0);
        EXPECT_FALSE(result->isResultUpload);
        EXPECT_FALSE(result->isMp3ResultUpload);
        EXPECT_TRUE(std::filesystem::exists(FileUploader::recordingsZipPath(*result->resultDate())));
    }
}

TEST_F(FileUploaderTest, MissingZipOrServerFailsOnce)
{
    // With the server ready and the zip gone, the failure has to come before a request is sent.
    std::filesystem::remove(FileUploader::recordingsZipPath(*result->resultDate()));
    upload({{"{'result':'success'}"}, false});
    EXPECT_EQ(reports->failures, 1);
    EXPECT_TRUE(server.requests().empty());

    writeFile(FileUploader::recordingsZipPath(*result->resultDate()), zipBytes);
    *reports = UploadReports();
    // The zip is back in place, so the stopped server is the one remaining cause of failure. The
    // steps of upload() are repeated here without scripting a reply.
    server.stop();
    uploader->setResultData(result);
    uploader->start();
    waitFor([&] { return reports->ends() > 0; });
    settle();
    EXPECT_EQ(reports->failures, 1);
}

}  // namespace file_uploader_test
