// imtool against a real prosody: the accounts and passwords of a school server's data folder, the server from
// a run configuration (by --config or $PARLORA_CONFIG), messages, notices and friendship as JSON lines.

#include "platform/foundation/RunLoop.h"
#include "platform/services/im/ImTransport.h"
#include "support/FileBytes.h"
#include "support/ProcessRun.h"
#include "support/TempDir.h"
#include "support/im/ProsodyServer.h"
#include "support/TestPaths.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace im_tool_test {

using nlohmann::json;
constexpr std::chrono::seconds kToolTimeout{60};

class ImToolTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prosody = testsupport::ProsodyServer::start(); }
    static void TearDownTestSuite() { prosody.reset(); }

    ImToolTest()
    {
        // A pupil as the school server keeps it (the IM user "school_<userId>") and two chat-only accounts.
        pupil = "school_" + std::to_string(++serial);
        friendly = "friend" + std::to_string(serial);
        sender = "sender" + std::to_string(serial);
        for (const auto& user : {pupil, friendly, sender}) prosody->addAccount(user, passwords(user));
        const json accounts = {
            {"accounts", {{{"domainId", "school"}, {"userName", "lily"}, {"password", "login-only"},
                           {"reply", "{'result':0,'userId':" + std::to_string(serial) + "}"}, {"imPassword", passwords(pupil)}}}},
            {"imAccounts", {{{"imUser", friendly}, {"imPassword", passwords(friendly)}},
                            {{"imUser", sender}, {"imPassword", passwords(sender)}}}}};
        testsupport::writeFile(dir.path() / "data" / "accounts.json", accounts.dump());
        const auto settings = prosody->settings();
        const json config = {{"im", {{"host", settings.host}, {"port", settings.port}, {"domain", settings.domain},
                                     {"caFile", settings.caFile}, {"uploadUrl", settings.uploadUrl}}}};
        testsupport::writeFile(config_, config.dump());
    }

    static std::string passwords(const std::string& user) { return user + "-Pw7"; }

    // imtool with the data folder and the configuration file, as `as`; standard error goes to a file.
    testsupport::ProcessResult imtool(const std::string& as, std::vector<std::string> command)
    {
        std::vector<std::string> line = {IMTOOL_PATH, "--data", (dir.path() / "data").string(), "--config", config_, "--as", as};
        line.insert(line.end(), command.begin(), command.end());
        return testsupport::runProcess(line, kToolTimeout, dir.file("imtool.err"));
    }

    static std::vector<json> lines(const std::string& output)
    {
        std::vector<json> parsed;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);) parsed.push_back(json::parse(line));
        return parsed;
    }

    static inline std::shared_ptr<testsupport::ProsodyServer> prosody;
    static inline int serial = 0;
    TempDir dir{"parlora-imtool"};
    std::string config_ = dir.file("config.json");
    std::string pupil, friendly, sender;
};

TEST_F(ImToolTest, ATextSentFromOneAccountIsReceivedOnTheOtherAndAnAbsentOneEndsWithStatusOne)
{
    const auto sent = imtool(friendly, {"send", pupil, "Hi Lily [):]"});
    ASSERT_EQ(sent.status, 0) << testsupport::readFile(dir.file("imtool.err"));
    EXPECT_EQ(lines(sent.output).at(0).at("event"), "sent");
    // Longer than one read of the stream, so it comes in after the first is handled.
    const std::string later = "See you " + std::string(60000, 'x');
    ASSERT_EQ(imtool(friendly, {"send", pupil, later}).status, 0);

    // The expected text is the first stored one: the one stored after it is printed too.
    const auto received = imtool(pupil, {"receive", "--expect", "Hi Lily", "--timeout", "50"});
    ASSERT_EQ(received.status, 0) << testsupport::readFile(dir.file("imtool.err"));
    const auto got = lines(received.output);
    ASSERT_EQ(got.size(), 2u) << received.output;
    const json& line = got[0];
    EXPECT_EQ(line.at("from"), friendly) << "the sender the server stamps";
    EXPECT_EQ(line.at("text"), "Hi Lily [):]");
    EXPECT_EQ(line.at("id"), lines(sent.output).at(0).at("id"));
    EXPECT_EQ(got[1].at("text"), later);

    EXPECT_EQ(imtool(pupil, {"receive", "--expect", "Hi Lily", "--timeout", "2"}).status, 1) << "delivered once";
    EXPECT_EQ(imtool("nobody", {"send", pupil, "x"}).status, 1) << "no password in the data folder";
}

TEST_F(ImToolTest, NoticesCarryTheirKeyAndTheServerComesFromParloraConfigWithoutConfigOption)
{
    ASSERT_EQ(imtool(sender, {"notice", pupil, "homework", R"({"text":"Unit 3 reading"})"}).status, 0);
    ASSERT_EQ(imtool(sender, {"notice", pupil, "pk", R"({"text":"a challenge","pk":{"pkId":7},"pkId":"7"})"}).status, 0);
    ASSERT_EQ(imtool(sender, {"notice", pupil, "check", R"({"text":"Unit 3","check":"Ms Wang"})"}).status, 0);
    EXPECT_EQ(imtool(sender, {"notice", pupil, "everything", "{}"}).status, 2);

    const auto received = testsupport::runProcess(
        {"env", "PARLORA_CONFIG=" + config_, IMTOOL_PATH, "--data", (dir.path() / "data").string(), "--as", pupil, "receive"},
        kToolTimeout, dir.file("imtool.err"));
    ASSERT_EQ(received.status, 0) << testsupport::readFile(dir.file("imtool.err"));
    const auto got = lines(received.output);
    ASSERT_EQ(got.size(), 3u) << received.output;
    EXPECT_EQ(got[0].at("text"), "Unit 3 reading");
    EXPECT_EQ(got[0].at("ext"), json({{"homework", 1}}));
    EXPECT_EQ(json::parse(got[1].at("ext").at("pk").get<std::string>()), json({{"pkId", 7}})) << "the object as JSON text";
    EXPECT_EQ(got[1].at("ext").at("pkId"), "7");
    EXPECT_EQ(got[2].at("ext"), json({{"check", "Ms Wang"}}));
}

TEST_F(ImToolTest, BefriendMakesBothFriendsOnTheServerAndARequestCanBeAcceptedLater)
{
    ASSERT_EQ(imtool("", {"befriend", pupil, friendly}).status, 0) << testsupport::readFile(dir.file("imtool.err"));
    ASSERT_EQ(imtool(sender, {"request", pupil, "Sam|1"}).status, 0);
    const auto accepted = imtool(pupil, {"accept", sender});
    ASSERT_EQ(accepted.status, 0) << testsupport::readFile(dir.file("imtool.err"));
    // The requester's client answers the subscription coming back when it next signs in.
    ASSERT_EQ(imtool(sender, {"receive"}).status, 0);

    auto loop = std::make_shared<fnd::RunLoop>();
    fnd::RunLoop::setMain(loop);
    auto transport = prosody->makeTransport();
    std::optional<std::vector<svc::ImBuddy>> roster;
    transport->connect(pupil, passwords(pupil), [&](std::optional<svc::ImError> error) {
        ASSERT_FALSE(error);
        transport->fetchRoster([&](std::vector<svc::ImBuddy> buddies, std::optional<svc::ImError>) { roster = buddies; });
    });
    ASSERT_TRUE(loop->runUntil([&] { return roster.has_value(); }, testsupport::kPatience));
    std::map<std::string, svc::ImFollowState> states;
    for (const auto& buddy : *roster) states[buddy.userName] = buddy.followState;
    EXPECT_EQ(states[friendly], svc::ImFollowState::Both);
    EXPECT_EQ(states[sender], svc::ImFollowState::Both);
    transport.reset();
    fnd::RunLoop::setMain(nullptr);
}

}  // namespace im_tool_test
