// What the school server takes in uploads: form fields of bounded size, and kept uploads within a quota per
// device and in total.
#include "SiteFixture.h"

#include "core/zip/ZipArchive.h"
#include "schoolserver/HomeworkSite.h"
#include "schoolserver/UploadQuota.h"
#include "schoolserver/UploadReceiver.h"

#include <fstream>

namespace uploadlimitstest {

namespace fs = std::filesystem;
using schoolserver::FileReply;
using schoolserver::UploadQuota;
using schoolserver::UploadReceiver;

class UploadLimitsTest : public ::testing::Test {
protected:
    // A server whose exam-score uploads are spooled below the data folder and kept within `quota`.
    void startExamScores(UploadQuota quota)
    {
        server.setSpoolFolder(data / "received" / ".incoming");
        schoolserver::HomeworkSite::install(server, data, {}, quota);
        server.start();
    }

    httplib::Result examScore(const std::string& field, const std::string& zip)
    {
        httplib::Client client("127.0.0.1", server.port());
        const httplib::MultipartFormDataItems items = {{"domain", field, "", ""},
                                                       {"file", zip, "t1.zip", "application/zip"}};
        return client.Post(std::string(schoolserver::HomeworkSite::kExamScorePath) + "?filename=t1.zip", items);
    }

    // A signed recordings upload from `device` of a zip holding one entry of `entryBytes` bytes.
    std::vector<FileReply::Part> recordings(const std::string& device, std::size_t entryBytes, const std::string& name)
    {
        const fs::path entry = root.path() / "1.wav", zipFile = root.path() / (name + ".zip");
        std::ofstream(entry, std::ios::binary) << std::string(entryBytes, 'w');
        ZipArchive zip;
        EXPECT_TRUE(zip.createZipFile2(zipFile.string()));
        EXPECT_TRUE(zip.addFileToZip(entry.string(), "1.wav"));
        EXPECT_TRUE(zip.closeZipFile2());
        std::ifstream in(zipFile, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string sign = UploadReceiver::signature("1", "2026-03-07 09:05:02", "app", device, "K3Y");
        return {{"index", "", "", "1", {}},   {"date", "", "", "2026-03-07 09:05:02", {}},
                {"appCode", "", "", "app", {}}, {"mac", "", "", device, {}},
                {"sign", "", "", sign, {}},     {"file", name + ".zip", "application/zip", bytes, {}}};
    }

    TempDir root;
    const fs::path data = root.path() / "data";
    schoolserver::SchoolServer server;
};

// A form field past 64 KiB is refused with 413 before any handler keeps it; one at the limit passes.
TEST_F(UploadLimitsTest, AFormFieldPastItsLimitIsRefused)
{
    startExamScores({});
    auto large = examScore(std::string(FileReply::kFieldLimit + 1, 'f'), "PKzip");
    ASSERT_TRUE(large);
    EXPECT_EQ(large->status, 413);
    EXPECT_FALSE(fs::exists(data / "received" / "examscore"));
    auto fits = examScore(std::string(FileReply::kFieldLimit, 'f'), "PKzip");
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->status, 200) << fits->body;
}

// A file part that cannot be written to the spool (here: a plain file where the spool folder should be, as on a
// full disk) is answered as a storage failure, not as a malformed body, and nothing is kept.
TEST_F(UploadLimitsTest, AnUploadThatCannotBeSpooledIsAStorageFailure)
{
    fs::create_directories(data / "received");
    std::ofstream(data / "received" / ".incoming") << "not a folder";
    startExamScores({});
    auto refused = examScore("parlora", "PK" + std::string(4096, 'z'));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 507) << refused->body;
    EXPECT_EQ(refused->body.find("scoreId"), std::string::npos) << refused->body;
    EXPECT_FALSE(fs::exists(data / "received" / "examscore" / "1.zip"));
}

// The exam-score zip is moved from its spooled file, nothing left in the spool folder.
TEST_F(UploadLimitsTest, TheExamScoreZipIsMovedFromItsSpooledFile)
{
    startExamScores({});
    const std::string zip = "PK" + std::string(3 << 20, 'z');
    auto kept = examScore("parlora", zip);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->status, 200);
    std::ifstream in(data / "received" / "examscore" / "1.zip", std::ios::binary);
    EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) == zip);
    EXPECT_TRUE(fs::is_empty(data / "received" / ".incoming"));
}

TEST_F(UploadLimitsTest, ExamScoresPastTheTotalQuotaAreRefusedWith507)
{
    startExamScores(UploadQuota(UINTMAX_MAX, 250000));
    const std::string zip = "PK" + std::string(100000, 'z');
    for (int kept = 0; kept < 2; ++kept) {
        auto reply = examScore("parlora", zip);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200) << kept;
    }
    auto refused = examScore("parlora", zip);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 507);
    EXPECT_EQ(refused->body.find("scoreId"), std::string::npos);
    EXPECT_FALSE(fs::exists(data / "received" / "examscore" / "3.zip"));
}

// A device's recordings stop at its quota, and all uploads at the total; what unpacks past the room left is
// refused and leaves nothing.
TEST_F(UploadLimitsTest, RecordingsPastAQuotaAreRefusedWith507AndLeaveNothing)
{
    const fs::path received = data / "received";
    UploadReceiver receiver(received, "K3Y", UploadQuota(300000, 500000));
    EXPECT_EQ(receiver.receive(recordings("dev-a", 200000, "r1")).status, 200);
    const auto pastDevice = receiver.receive(recordings("dev-a", 200000, "r2"));
    EXPECT_EQ(pastDevice.status, 507) << "a small zip that unpacks past the device's room";
    EXPECT_FALSE(fs::exists(received / "dev-a" / "r2" / "1"));
    EXPECT_EQ(receiver.receive(recordings("dev-b", 200000, "r1")).status, 200);
    EXPECT_EQ(receiver.receive(recordings("dev-c", 200000, "r1")).status, 507) << "past the total";
    EXPECT_FALSE(fs::exists(received / "dev-c" / "r1" / "1"));
    EXPECT_EQ(UploadQuota::usage(received), 400000u);
}

}  // namespace uploadlimitstest
