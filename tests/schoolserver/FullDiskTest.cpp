// The school server on a disk that fills up: the state files are written whole or not at all, and a write
// that fails is answered with an error, never a success or a score id.
#include "SiteFixture.h"

#include "schoolserver/HomeworkSite.h"
#include "schoolserver/StateFile.h"

#include <cerrno>
#include <fstream>
#include <unistd.h>

namespace fulldisktest {

namespace fs = std::filesystem;
using nlohmann::json;
using schoolserver::StateFile;

std::string wholeFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The disk takes the first half of what is written, then reports it full.
bool halfThenFull(int fd, std::string_view bytes)
{
    (void)!::write(fd, bytes.data(), bytes.size() / 2);
    errno = ENOSPC;
    return false;
}

class FullDiskTest : public SiteFixture {
protected:
    FullDiskTest()
    {
        fs::create_directories(data);
        std::ofstream(data / "accounts.json") << R"({"accounts": [{"domainId": "parlora", "userName": "lucy",
            "password": "Lucy2026", "reply": "{'result':0,'userId':1001,'parentsTelephone':'13800000000'}"}],
            "refused": "{'result':1}"})";
        start();
    }
    ~FullDiskTest() override { StateFile::setSink({}); }

    json call(const std::string& action, const std::vector<std::string>& paras, int* status = nullptr)
    {
        std::string body = webcall(action, paras, status);
        std::replace(body.begin(), body.end(), '\'', '"');
        return json::parse(body, nullptr, false);
    }

    httplib::Result examScore(const std::string& zip)
    {
        httplib::Client client("127.0.0.1", server.port());
        const httplib::MultipartFormDataItems items = {{"filename", "t1.zip", "", ""},
                                                       {"file", zip, "t1.zip", "application/zip"}};
        return client.Post(std::string(schoolserver::HomeworkSite::kExamScorePath) + "?filename=t1.zip", items);
    }

    // The files of `folder` whose names start with a dot (temporary files left behind).
    static std::vector<std::string> leftovers(const fs::path& folder)
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
            if (entry.path().filename().string().front() == '.' && entry.is_regular_file())
                names.push_back(entry.path().string());
        return names;
    }
};

TEST_F(FullDiskTest, AWriteThatFailsLeavesTheFileWholeAndNoTemporaryBeside)
{
    const fs::path file = data / "state.json";
    ASSERT_TRUE(StateFile::write(file, "old content"));
    StateFile::setSink(halfThenFull);
    EXPECT_FALSE(StateFile::write(file, std::string(8192, 'n')));
    EXPECT_FALSE(StateFile::append(file, "a line"));
    EXPECT_EQ(wholeFile(file), "old content");
    EXPECT_TRUE(leftovers(data).empty());
    StateFile::setSink({});
    ASSERT_TRUE(StateFile::append(file, "a line"));
    EXPECT_EQ(wholeFile(file), "old content" "a line\n");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// Every account change on a full disk answers 500, and every account still logs in afterwards.
TEST_F(FullDiskTest, AccountChangesOnAFullDiskFailAndKeepEveryAccount)
{
    const std::string before = wholeFile(data / "accounts.json");
    StateFile::setSink(halfThenFull);
    const struct {
        const char* action;
        std::vector<std::string> paras;
    } changes[] = {{"modifyPassword", {"parlora", "lucy", "Lucy2026", "1001", "changed1"}},
                   {"quickRegister", {"parlora", "lily", "abcdef", "13912345678"}},
                   {"sendSmsVerifyCode", {"13912345678", "parlora", "lucy"}},
                   {"bindParentsPhone", {"1001", "13912345678", "", "Lucy2026"}},
                   {"sendSmsVerifyCode", {"13800000000"}},
                   {"resetPassword", {"parlora", "lucy", "reset1", ""}}};
    std::string token;  // of the last code request, which the binding and the reset carry
    for (const auto& change : changes) {
        SCOPED_TRACE(change.action);
        int status = 0;
        std::vector<std::string> paras = change.paras;
        const bool usesCode = std::string(change.action) == "bindParentsPhone" || std::string(change.action) == "resetPassword";
        if (usesCode)
            paras.push_back(token);
        const std::string body = webcall(change.action, paras, &status);
        if (std::string(change.action) == "sendSmsVerifyCode") {
            token = nlohmann::json::parse(body, nullptr, false).value("token", "");
            EXPECT_FALSE(token.empty()) << body;
            continue;  // writes nothing
        }
        EXPECT_EQ(status, 500) << body;
        EXPECT_EQ(body.find("success"), std::string::npos) << body;
        EXPECT_EQ(body.find("studentId"), std::string::npos) << body;
        EXPECT_EQ(wholeFile(data / "accounts.json"), before);
    }
    EXPECT_TRUE(leftovers(data).empty());
    StateFile::setSink({});
    EXPECT_EQ(call("parloraLogin", {"parlora", "lucy", "Lucy2026"}).value("userId", 0), 1001);
    EXPECT_EQ(call("parloraLogin", {"parlora", "lily", "abcdef"}).value("result", 0), 1) << "not registered";
    EXPECT_EQ(call("modifyPassword", {"parlora", "lucy", "Lucy2026", "1001", "changed1"}).value("status", ""), "success");
    EXPECT_EQ(call("parloraLogin", {"parlora", "lucy", "changed1"}).value("userId", 0), 1001);
}

// An exam-score upload that cannot be kept gets no score id and uses none up; what was kept survives a restart.
TEST_F(FullDiskTest, AnExamScoreOnAFullDiskGetsNoScoreIdAndLosesNone)
{
    const std::string zip = "PK" + std::string(200000, 'z');
    StateFile::setSink(halfThenFull);
    auto refused = examScore(zip);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 500);
    EXPECT_EQ(refused->body.find("scoreId"), std::string::npos) << refused->body;
    EXPECT_FALSE(fs::exists(data / "received" / "examscore" / "1.json"));
    EXPECT_FALSE(fs::exists(data / "received" / "examscore" / "1.zip"));
    StateFile::setSink({});
    auto kept = examScore(zip);
    ASSERT_TRUE(kept);
    EXPECT_EQ(json::parse(kept->body).value("scoreId", 0), 1001);
    EXPECT_TRUE(wholeFile(data / "received" / "examscore" / "1.zip") == zip);
    EXPECT_TRUE(leftovers(data / "received").empty());

    schoolserver::HomeworkSite again(data, {});
    ASSERT_EQ(again.examUploads().size(), 1u);
    EXPECT_EQ(again.examUploads()[0].value("file", ""), "file");
}

}  // namespace fulldisktest
