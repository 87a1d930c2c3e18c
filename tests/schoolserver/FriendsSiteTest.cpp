// The people of the local school server: profiles, classmates, friends, flowers and search for the demo
// pupil, over the demo's own friends file; the password checked against the accounts and never kept.
#include "schoolserver/FriendsSite.h"
#include "SiteFixture.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace friends_site_test {

namespace fs = std::filesystem;
using nlohmann::json;

// Reads the whole file through its stream buffer. A file that cannot be opened gives an empty
// string, so a caller that parses the result fails there instead of working on partial data.
std::string fileText(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// GoogleTest builds a new fixture object for each test, so the accounts and the friends list are
// written afresh and one test's friendships, flowers or moods are not the next one's starting
// point. Tests speak to the server through call() and reduce lists of people to their ids with
// ids().
class FriendsSiteTest : public SiteFixture {
protected:
    FriendsSiteTest()
    {
        // std::ofstream does not create missing folders, so this has to come before the two files
        // are written.
        fs::create_directories(data);
        // The temporary stream closes at the end of the statement, so the accounts are fully on
        // disk before start() runs.
        std::ofstream(data / "accounts.json") << R"({"accounts": [
            {"domainId": "parlora", "userName": "demo", "password": "Lily2026", "reply": "{'result':0,'userId':1001}"},
            {"domainId": "parlora", "userName": "lucy", "password": "Lucy2026", "reply": "{'result':0,'userId':1002}"}],
            "refused": "{'result':-2}"})";
        // A missing demo.json reads as empty text, on which json::parse throws, so the test stops
        // here and not later with an empty friends list.
        const json demo = json::parse(fileText(fs::path(PARLORA_SOURCE_DIR) / "tools/democontent/demo.json"));
        std::ofstream(data / schoolserver::FriendsSite::kFileName) << demo.at("friends").dump();
        start();
    }

    // Puts the domain, the user and the password in front of the action's own values:
    // call("addFriend", {"1003"}) sends parlora, demo, Lily2026, 1003. A reply that is not JSON
    // becomes a discarded value without an exception here, and value() on it then throws, so it
    // cannot pass as a result.
    json call(const std::string& action, std::vector<std::string> paras, const std::string& user = "demo",
              const std::string& password = "Lily2026")
    {
        paras.insert(paras.begin(), {"parlora", user, password});
        return json::parse(webcall(action, paras), nullptr, false);
    }
    // Expects a list of objects with textual ids. A person without a userId still adds an empty
    // string, so the length keeps matching the list. A refusal such as {"result":0} throws here,
    // since 0 is not an object.
    std::vector<std::string> ids(const json& people)
    {
        std::vector<std::string> found;
        for (const json& person : people) found.push_back(person.value("userId", ""));
        return found;
    }
    std::string base() { return "http://127.0.0.1:" + std::to_string(server.port()); }
};

TEST_F(FriendsSiteTest, TheDemoPupilSeesHerProfileClassmatesAndFriends)
{
    // Requests name a person by the bare id, 1002, while the lists below answer with the domain in
    // front, parlora_1002.
    const json lucy = call("personalMsg", {"1002"});
    EXPECT_EQ(lucy.value("domainName", ""), "Parlora");
    EXPECT_EQ(lucy.value("title", ""), "三年级一班");
    EXPECT_EQ(lucy.value("sex", 0), 2);
    EXPECT_EQ(lucy.value("headUrl", ""), base() + "/heads/parlora/1002.jpg");
    for (const char* key : {"time", "attention", "fans", "awards", "flowers", "medals", "voices", "mood"})
        EXPECT_TRUE(lucy.contains(key)) << key;
    // The default of 9 differs from the expected 0, so a reply without a result fails the check as
    // well.
    EXPECT_EQ(call("personalMsg", {"9999"}).value("result", 9), 0) << "nobody of that id";

    const json classes = call("showClassesAndTeachers", {});
    // The pupil's own id, 1001, is not among her classmates.
    EXPECT_EQ(ids(classes["students"]), (std::vector<std::string>{"parlora_1002", "parlora_1003"}));
    EXPECT_EQ(classes["students"][0].value("friend", 9), 1);
    EXPECT_EQ(classes["students"][1].value("friend", 9), 0);
    EXPECT_EQ(classes["teachers"][0].value("alias", ""), "王老师");

    const json friends = call("showMyFriends", {"1001"});
    ASSERT_EQ(ids(friends), std::vector<std::string>{"parlora_1002"});
    EXPECT_EQ(friends[0].value("realname", ""), "Lucy");
    // The friends list gives the sex as text, while personalMsg above gives it as a number. Each
    // value() call needs a default of the matching type or it throws.
    EXPECT_EQ(friends[0].value("sex", ""), "2");

    EXPECT_EQ(ids(call("findPersonByKey", {"m"})), (std::vector<std::string>{"parlora_1003", "parlora_1004"}));
    EXPECT_TRUE(call("findPersonByKey", {"Lily"}).empty()) << "the pupil never finds herself";
    // An empty key matches nobody, not everybody.
    EXPECT_TRUE(call("findPersonByKey", {""}).empty());
}

TEST_F(FriendsSiteTest, AddingAndDeletingChangeBothSides)
{
    EXPECT_EQ(call("addFriend", {"1003"}).value("result", 0), 1);
    EXPECT_EQ(ids(call("showMyFriends", {"1001"})), (std::vector<std::string>{"parlora_1002", "parlora_1003"}));
    EXPECT_EQ(call("addFriend", {"1003"}).value("result", 0), 1) << "twice is still one pair";
    EXPECT_EQ(ids(call("showMyFriends", {"1001"})).size(), 2u);

    EXPECT_EQ(call("delFriend", {"1002"}).value("result", 0), 1);
    EXPECT_EQ(ids(call("showMyFriends", {"1001"})), std::vector<std::string>{"parlora_1003"});
    // The deletion named only 1002 and came from the demo pupil, so the other side is read with
    // Lucy's own login.
    EXPECT_TRUE(call("showMyFriends", {"1002"}, "lucy", "Lucy2026").empty()) << "Lucy lost Lily as well";
    EXPECT_EQ(call("addFriend", {"8888"}).value("result", 9), 0) << "nobody of that id";
}

TEST_F(FriendsSiteTest, FlowersAndMoodChangeTheProfile)
{
    // The count is taken first and compared as a difference, so the test does not depend on how
    // many flowers the demo file starts with.
    const json before = call("personalMsg", {"1002"});
    EXPECT_EQ(call("sendFlowers", {"1001", "1002"}).value("result", 0), 1);
    EXPECT_EQ(call("sendFlowers", {"1001", "1002"}).value("result", 0), 1);
    EXPECT_EQ(call("personalMsg", {"1002"}).value("flowers", 0), before.value("flowers", 0) + 2);
    EXPECT_EQ(call("moodSpit", {"1001", "Sunny day"}).value("result", 0), 1);
    EXPECT_EQ(call("personalMsg", {"1001"}).value("mood", ""), "Sunny day");
}

TEST_F(FriendsSiteTest, AWrongPasswordIsRefusedAndNoPasswordIsKept)
{
    // Two values are passed so that one list serves each action, whether it reads one, two or none
    // of them.
    for (const char* action : {"personalMsg", "showMyFriends", "addFriend", "sendFlowers", "delFriend",
                               "showClassesAndTeachers", "findPersonByKey", "moodSpit"})
        EXPECT_EQ(call(action, {"1003", "1003"}, "demo", "wrong").value("result", 9), 0) << action;
    EXPECT_EQ(call("showMyFriends", {"1001"}, "nobody", "Lily2026").value("result", 9), 0);
    // The list is read with the right password again. Had the refused addFriend worked, 1003 would
    // be in it.
    EXPECT_EQ(ids(call("showMyFriends", {"1001"})), std::vector<std::string>{"parlora_1002"}) << "nothing changed";
    EXPECT_FALSE(fs::exists(data / "received" / "friends" / "addFriend.jsonl")) << "a refused write is not kept";

    call("addFriend", {"1003"});
    call("sendFlowers", {"1001", "1003"});
    // Parsing the whole file as one value proves it holds a single line. Of the four values sent,
    // the password is the one left out.
    const std::string added = fileText(data / "received" / "friends" / "addFriend.jsonl");
    EXPECT_EQ(json::parse(added), json({"parlora", "demo", "1003"}));
    EXPECT_NE(fileText(data / "received" / "friends" / "sendFlowers.jsonl").find("1003"), std::string::npos);
    for (const auto& line : logLines()) EXPECT_EQ(line.find("Lily2026"), std::string::npos) << line;
    EXPECT_FALSE(fs::exists(data / "received" / "friends" / "showMyFriends.jsonl")) << "reads are not kept";
}

}  // namespace friends_site_test
