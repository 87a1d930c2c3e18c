// The dubbing gallery of the local school server over its dubbing file: ranked and paged lists, praise once a
// pupil, work and day, shares kept, classmates, and the share page.
#include "schoolserver/DubbingSite.h"
#include "SiteFixture.h"

#include <fstream>

namespace dubbing_site_test {

namespace fs = std::filesystem;
using nlohmann::json;

// Seeds one dubbing file with works, comments and ranked lists, then drives the gallery's actions
// over HTTP and checks the JSON replies, the share page and the records kept under
// received/dubbing. The fixture's constructor writes the seeds before start(), call() sends an
// action and parses the reply, and ids() reduces a list to its ids. The expected numbers follow
// from the seed formulas, so a change to works() or comments() moves them too. Tests that praise,
// comment or delete depend on the order of their own calls.
json works(int count)
{
    json list = json::array();
    for (int i = 1; i <= count; ++i)
        list.push_back({{"id", 100 + i},
                        {"cname", "电影<" + std::to_string(i) + ">"},
                        {"realName", "学生"},
                        {"createTime", "2026-11-" + std::string(i < 10 ? "0" : "") + std::to_string(i)},
                        {"imgUrl", "${base}/dubbing/" + std::to_string(100 + i) + ".jpg"},
                        {"videoUrl", "${base}/dubbing/videos/" + std::to_string(100 + i) + ".webm"},
                        {"dubbingUserId", i <= 13 ? 7 : 8},
                        {"dubbingInfoId", i % 2 == 0 ? 500 : 501},
                        {"praiseNum", 5}});
    return list;
}

// Eight comments on work 101, the third with two replies.
json comments()
{
    json list = json::array();
    for (int i = 1; i <= 8; ++i) {
        json item = {{"id", 900 + i}, {"senderId", 1000 + i}, {"senderName", "学生"}, {"content", "第" + std::to_string(i)}};
        // Comment 903 is the one with a thread. Neither the comments nor the replies name a
        // device, which the deletion test relies on.
        if (i == 3)
            item["replies"] = {{{"id", 951}, {"senderId", 1001}, {"content", "回复一"}},
                               {{"id", 952}, {"senderId", 1002}, {"content", "回复二"}}};
        list.push_back(item);
    }
    return list;
}

class DubbingSiteTest : public SiteFixture {
protected:
    DubbingSiteTest()
    {
        fs::create_directories(data);
        // Comments are keyed by the work's id as text. The rankings are lists of work ids in rank
        // order; 103, 101, 102 is unsorted on purpose of the check, so a reply sorted by id or
        // date would show.
        const json file = {{"comments", {{"101", comments()}}},
                           {"works", works(23)},
                           {"monthTop", {103, 101, 102}},
                           {"historyTop", {110, 111}},
                           {"best", {123}},
                           {"classmates", {{{"name", "韩梅梅"}, {"uid", "1002"}}}}};
        std::ofstream(data / schoolserver::DubbingSite::kFileName) << file.dump();
        start();
    }

    json call(const std::string& action, const std::vector<std::string>& paras, const std::string& device = {})
    {
        int status = 0;
        const std::string body = webcall(action, paras, &status, device);
        EXPECT_EQ(status, 200) << action;
        // A body that is not JSON gives a discarded value here instead of a parse exception.
        return json::parse(body, nullptr, false);
    }
    std::vector<int> ids(const json& reply)
    {
        // Checks success on the way, so an empty list still means an accepted call; a missing data
        // field counts as empty.
        EXPECT_EQ(reply.value("result", 0), 1);
        std::vector<int> list;
        for (const json& item : reply.value("data", json::array()))
            list.push_back(item.value("id", 0));
        return list;
    }
};

TEST_F(DubbingSiteTest, ListsAreRankedOrNewestFirstInPages)
{
    EXPECT_EQ(ids(call("dubbingDsListMonthForPhone", {"parlora", "0", "10"})), (std::vector<int>{103, 101, 102}));
    // The second parameter is an offset from 0 here: 1 skips 110 and leaves 111.
    EXPECT_EQ(ids(call("dubbingDsListHistoryForPhone", {"parlora", "1", "10"})), (std::vector<int>{111}));
    EXPECT_EQ(ids(call("dubbingDsListBestForPhone", {"parlora", "0", "10"})), (std::vector<int>{123}));
    const json first = call("dsListNewestPageForPhone", {"parlora", "1", "10"});
    EXPECT_EQ(ids(first).size(), 10u);
    EXPECT_EQ(ids(first).front(), 123);
    EXPECT_EQ(first["data"][0]["imgUrl"], server.baseUrl() + "/dubbing/123.jpg");
    // This action counts pages from 1 instead: page 3 skips 20 of the 23 works and leaves the
    // three oldest, newest first.
    EXPECT_EQ(ids(call("dsListNewestPageForPhone", {"parlora", "3", "10"})), (std::vector<int>{103, 102, 101}));
    EXPECT_TRUE(ids(call("dsListNewestPageForPhone", {"parlora", "4", "10"})).empty());
    EXPECT_EQ(call("findAllShareFriendForPhone", {"42"})["data"][0]["uid"], "1002");
}

TEST_F(DubbingSiteTest, ADubbersAndAFilmsWorksComeInSlicesOfSix)
{
    // The last parameter is an offset into the dubber's 13 works, oldest first: 0 gives 101 to
    // 106, 12 leaves 113, and 18 is past the end, which is an empty success.
    EXPECT_EQ(ids(call("queryHisVoiceForPhone", {"7", "parlora", "0"})), (std::vector<int>{101, 102, 103, 104, 105, 106}));
    EXPECT_EQ(ids(call("queryHisVoiceForPhone", {"7", "parlora", "12"})), (std::vector<int>{113}));
    EXPECT_TRUE(ids(call("queryHisVoiceForPhone", {"7", "parlora", "18"})).empty());
    // Film 500 has the even works 102 to 122; without dubber 7's, which end at 112, five remain.
    EXPECT_EQ(ids(call("querySameVoiceForPhone", {"500", "parlora", "0", "7"})),
              (std::vector<int>{114, 116, 118, 120, 122})) << "the film's works by other dubbers";
}

TEST_F(DubbingSiteTest, AWorksRecordAndVideoAddress)
{
    const json found = call("findDubbingRecordForPhone", {"105"});
    EXPECT_EQ(found["result"], 1);
    EXPECT_EQ(found["data"][0]["id"], 105);
    EXPECT_EQ(call("findDubbingRecordForPhone", {"999"})["result"], 0);
    EXPECT_EQ(call("dubbingTranscodingForPhone", {"105"})["data"], server.baseUrl() + "/dubbing/videos/105.webm");
    EXPECT_EQ(call("dubbingTranscodingForPhone", {"999"})["result"], 0);
}

TEST_F(DubbingSiteTest, TheVideoAddressServesTheVideosBytes)
{
    // The length is given because the bytes contain a nul, where a plain C string would end: 4 +
    // 11 + 1 + 11 = 27.
    const std::string bytes("\x1a\x45\xdf\xa3 webm bytes\0 with a nul", 27);
    fs::create_directories(data / "files" / "dubbing" / "videos");
    std::ofstream(data / "files" / "dubbing" / "videos" / "105.webm", std::ios::binary) << bytes;
    const std::string address = call("dubbingTranscodingForPhone", {"105"})["data"].get<std::string>();
    // The request below cuts the base off by its length, which is right only when the address
    // begins with it.
    ASSERT_EQ(address.rfind(server.baseUrl(), 0), 0u) << address;
    httplib::Client client("127.0.0.1", server.port());
    const auto reply = client.Get(address.substr(server.baseUrl().size()));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, bytes);
    // Work 106 is in the dubbing file but has no video on disk.
    const auto missing = client.Get("/dubbing/videos/106.webm");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST_F(DubbingSiteTest, APupilPraisesAWorkOnceADay)
{
    EXPECT_EQ(call("ifHasPraiseTodayForPhone", {"42", "101"})["result"], 1);
    EXPECT_EQ(call("ifHasPraiseTodayForPhone", {"42", "101"})["result"], 2);
    EXPECT_EQ(call("ifHasPraiseTodayForPhone", {"43", "101"})["result"], 1) << "another pupil";
    EXPECT_EQ(call("ifHasPraiseTodayForPhone", {"42", "102"})["result"], 1) << "another work";
    const json newest = call("dsListNewestPageForPhone", {"parlora", "3", "10"});
    // Page 3 lists 103, 102, 101, so index 2 is work 101: its 5 seeded praises plus those of
    // pupils 42 and 43 make 7, and the repeat adds none.
    EXPECT_EQ(newest["data"][2]["praiseNum"], 7) << "two praises counted for work 101";
}

TEST_F(DubbingSiteTest, SharesAreKeptAndTheSharePageNamesTheWork)
{
    EXPECT_EQ(call("dubbingShareForPhone", {"1002@1003@", "900", "好听", "电影", "42", "pupil7", "101"})["result"], 1);
    std::ifstream kept(data / "received" / "dubbing" / "shares.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(kept, line));
    const json share = json::parse(line);
    EXPECT_EQ(share["studentIds"], "1002@1003@");
    EXPECT_EQ(share["dubbingRecoedId"], "101");
    EXPECT_EQ(share["content"], "好听");

    httplib::Client client("127.0.0.1", server.port());
    auto page = client.Get("/shareDubbingAction.action?reid=101&domainUrl=127.0.0.1");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("电影&lt;1&gt;"), std::string::npos) << "the film's name, escaped";
    auto unknown = client.Get("/shareDubbingAction.action?reid=999");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
}

TEST_F(DubbingSiteTest, CommentsComeInPagesWithTheirThreads)
{
    EXPECT_EQ(ids(call("getDubbingRecordMessageForPhone", {"101", "parlora", "1", "6"})),
              (std::vector<int>{901, 902, 903, 904, 905, 906}));
    const json second = call("getDubbingRecordMessageForPhone", {"101", "parlora", "2", "6"});
    EXPECT_EQ(ids(second), (std::vector<int>{907, 908}));
    EXPECT_EQ(second["data"][0]["dubbingRecoedId"], 101);
    const json first = call("getDubbingRecordMessageForPhone", {"101", "parlora", "1", "6"});
    // Comment 903 has two seeded replies and carries -2, while 901 has none and carries 0. The
    // replies themselves stay out of the page and are fetched by comment id.
    EXPECT_EQ(first["data"][2]["replayto"], -2);
    EXPECT_EQ(first["data"][0]["replayto"], 0);
    EXPECT_FALSE(first["data"][2].contains("replies"));
    EXPECT_TRUE(ids(call("getDubbingRecordMessageForPhone", {"102", "parlora", "1", "6"})).empty());
    EXPECT_EQ(ids(call("getReplaytoMessageForPhone", {"903", "parlora"})), (std::vector<int>{951, 952}));
    EXPECT_TRUE(ids(call("getReplaytoMessageForPhone", {"901", "parlora"})).empty());
    // Eight, not ten: the replies to 903 are not counted.
    EXPECT_EQ(call("findDubbingRecordForPhone", {"101"})["data"][0]["messageNum"], 8) << "the comments counted";
}

TEST_F(DubbingSiteTest, ACommentAndAReplyAreKeptAndOnlyTheirDeviceDeletesThem)
{
    EXPECT_EQ(call("saveCommentsForPhone", {"parlora", "It`s great", "42", "pupil7", "7", "101", "-1", "电影"}, "dev-a")
                  .value("result", 0), 1);
    const json first = call("getDubbingRecordMessageForPhone", {"101", "parlora", "1", "6"});
    ASSERT_EQ(first["data"].size(), 6u);
    EXPECT_EQ(first["data"][0]["content"], "It`s great") << "the newest first";
    EXPECT_EQ(first["data"][0]["senderId"], 42);
    EXPECT_FALSE(first["data"][0].contains("device"));
    const std::string comment = std::to_string(first["data"][0]["id"].get<int>());
    EXPECT_EQ(call("saveReplyMessageForPhone",
                   {"parlora", "回复@学生:好", "42", "pupil7", "1001", "101", "903", "电影", "学生", "-1"}, "dev-a")
                  .value("result", 0), 1);
    // A thread runs oldest first, so the new reply follows 951 and 952 at index 2, while a new
    // comment goes to the front of its page.
    const std::vector<int> thread = ids(call("getReplaytoMessageForPhone", {"903", "parlora"}));
    ASSERT_EQ(thread.size(), 3u);
    EXPECT_EQ(call("saveReplyMessageForPhone", {"parlora", "x", "42", "p", "1", "101", "999", "电影", "学生", "-1"})
                  .value("result", 1), 0) << "a reply to no comment";

    // The default of 1 makes a reply without a result fail the check for 0; the checks for success
    // default to 0 for the same reason.
    EXPECT_EQ(call("deleteDubbingMessageForPhone", {comment}, "dev-b").value("result", 1), 0) << "another device";
    EXPECT_EQ(call("deleteDubbingMessageForPhone", {std::to_string(thread[2])}, "dev-b").value("result", 1), 0);
    EXPECT_EQ(ids(call("getDubbingRecordMessageForPhone", {"101", "parlora", "1", "6"})).front(), std::stoi(comment));
    EXPECT_EQ(call("deleteDubbingMessageForPhone", {std::to_string(thread[2])}, "dev-a").value("result", 0), 1);
    EXPECT_EQ(call("deleteDubbingMessageForPhone", {comment}, "dev-a").value("result", 0), 1);
    EXPECT_EQ(ids(call("getDubbingRecordMessageForPhone", {"101", "parlora", "1", "6"})).front(), 901);
    EXPECT_EQ(ids(call("getReplaytoMessageForPhone", {"903", "parlora"})), (std::vector<int>{951, 952}));
    EXPECT_EQ(call("deleteDubbingMessageForPhone", {"951"}, "dev-b").value("result", 0), 1)
        << "a seeded record names no device";

    std::ifstream kept(data / "received" / "dubbing" / "comments.jsonl");
    std::vector<json> lines;
    for (std::string line; std::getline(kept, line);)
        lines.push_back(json::parse(line));
    // Accepted changes are kept and refused ones are not: one comment, one reply and three
    // deletions make 5, without the reply to 999 and the two deletions refused to dev-b.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["action"], "saveCommentsForPhone");
    EXPECT_EQ(lines[0]["content"], "It`s great");
    EXPECT_EQ(lines[0]["device"], "dev-a");
    EXPECT_EQ(lines[1]["action"], "saveReplyMessageForPhone");
    EXPECT_EQ(lines[1]["parentId"], 903);
    EXPECT_EQ(lines[2]["action"], "deleteDubbingMessageForPhone");
}

}  // namespace dubbing_site_test
