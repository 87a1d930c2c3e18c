// The word game of the local school server over its vocabulary file: every action answered from the data,
// challenges leaving the list when answered, and the parameters kept per action.
#include "schoolserver/VocabularySite.h"
#include "SiteFixture.h"

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const json kData = R"({
  "wordLists": ["三年级词汇", "四年级词汇"],
  "progress": {"bestScore": "268", "notepadNum": "3"},
  "challenges": [{"realname": "韩梅梅", "score": "240", "bookName": "三年级词汇", "demandId": "韩梅梅挑战了《三年级词汇》$$$5001"},
                 {"realname": "李雷", "score": "200", "bookName": "四年级词汇", "demandId": "李雷挑战了《四年级词汇》$$$5002"}],
  "practice": {"wordsTotal": "120", "playTimes": [{"time": "1", "myError": "5"}]},
  "targetScore": "260",
  "friends": [{"userId": "1002", "userName": "韩梅梅"}],
  "scorePages": [[{"userId": "1003", "exerciseCount": "312"}], [{"userId": "1009", "exerciseCount": "120"}]],
  "masters": [{"userId": "1003", "exerciseCount": "860"}],
  "words": [{"wordID": "1", "wordEN": "apple"}],
  "wordPages": {"四年级词汇": [[{"wordID": "2", "wordEN": "pear"}], [{"wordID": "3", "wordEN": "plum"}], []]},
  "mostTop": 4
})"_json;

class VocabularySiteTest : public SiteFixture {
protected:
    VocabularySiteTest()
    {
        fs::create_directories(data);
        std::ofstream(data / schoolserver::VocabularySite::kFileName) << kData.dump();
        start();
    }

    json call(const std::string& action, const std::vector<std::string>& paras)
    {
        int status = 0;
        const std::string body = webcall(action, paras, &status);
        EXPECT_EQ(status, 200) << action;
        return json::parse(body, nullptr, false);
    }

    json pendingIds()
    {
        json ids = json::array();
        const json progress = call("getPersonWordMess", {"1001", "parlora"});
        for (const json& challenge : progress[0]["challenge"])
            ids.push_back(challenge["demandId"]);
        return ids;
    }

    std::vector<json> kept(const std::string& action) const
    {
        std::vector<json> lines;
        std::ifstream in(data / "received" / "vocabulary" / (action + ".jsonl"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(json::parse(line));
        return lines;
    }
};

TEST_F(VocabularySiteTest, EachActionAnswersFromTheData)
{
    const json progress = call("getPersonWordMess", {"1001", "parlora"});
    EXPECT_EQ(progress[0]["bestScore"], "268");
    EXPECT_EQ(progress[0]["notepadNum"], "3");
    EXPECT_EQ(progress[0]["challenge"].size(), 2u);
    EXPECT_EQ(call("getWordLists", {"1001"}), json::parse(R"([{"info": ["三年级词汇", "四年级词汇"]}])"));
    EXPECT_EQ(call("getPractiseMess", {"1001", "三年级词汇"})[0]["wordsTotal"], "120");
    EXPECT_EQ(call("getTargetScore", {"1001", "三年级词汇"}), json({{"score", "260"}}));
    EXPECT_EQ(call("getMyFrindsMess", {"1001", "parlora"}), kData["friends"]);
    EXPECT_EQ(call("getStudyWordsMess", {"1001", "三年级词汇", "1"}), kData["words"]);
    EXPECT_EQ(call("getStudyWordsMess", {"1001", "三年级词汇", "2"}), json::array()) << "one page of words";
    EXPECT_EQ(call("getGameWordsMess", {"1001", "三年级词汇", "1", ""}), kData["words"]);
}

TEST_F(VocabularySiteTest, WordPagesFollowTheListAndRoundResultsGetNewIds)
{
    struct Case {
        const char* action;
        std::vector<std::string> paras;
        json expected;
    };
    const json& pages = kData["wordPages"]["四年级词汇"];
    const Case cases[] = {
        {"getStudyWordsMess", {"1001", "四年级词汇", "1"}, pages[0]},
        {"getStudyWordsMess", {"1001", "四年级词汇", "2"}, pages[1]},
        {"getStudyWordsMess", {"1001", "四年级词汇", "3"}, json::array()},
        {"getStudyWordsMess", {"1001", "四年级词汇", "9"}, json::array()},
        {"getStudyWordsMess", {"1001", "四年级词汇", "x"}, json::array()},
        {"getGameWordsMess", {"1001", "四年级词汇", "2", ""}, pages[1]},
        {"getGameWordsMess", {"1001", "三年级词汇", "1", ""}, kData["words"]},
    };
    for (const Case& c : cases) EXPECT_EQ(call(c.action, c.paras), c.expected) << c.action << " " << c.paras[2];

    EXPECT_EQ(call("getFinishGameResult", {"0", "9"}), json({{"msid", "ms1"}, {"mostTop", 4}}));
    EXPECT_EQ(call("getFinishGameResult", {"1", "9"})["msid"], "ms2");
    EXPECT_EQ(kept("getFinishGameResult").size(), 2u);
}

TEST_F(VocabularySiteTest, RankingsPageTheScoresAndGiveTheMastersAtOnce)
{
    struct Case {
        std::vector<std::string> paras;
        json expected;
    };
    const Case cases[] = {
        {{"1001", "parlora", "0", "2", "1"}, kData["scorePages"][0]},
        {{"1001", "parlora", "0", "0", "2"}, kData["scorePages"][1]},
        {{"1001", "parlora", "0", "2", "3"}, json::array()},
        {{"1001", "parlora", "0", "2", "x"}, json::array()},
        {{"1001", "parlora", "1", "2", "1"}, kData["masters"]},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call("getWordRankingMess", c.paras), c.expected) << c.paras[2] << " " << c.paras[4];
}

TEST_F(VocabularySiteTest, AnsweredChallengesLeaveTheListAndSentOnesAreKept)
{
    EXPECT_EQ(call("getInviteResult", {"1", "李雷挑战了《四年级词汇》$$$5002"}), json({{"status", "1"}}));
    EXPECT_EQ(pendingIds(), json::array({"韩梅梅挑战了《三年级词汇》$$$5001"})) << "the declined one left";
    call("getInviteResult", {"1", "unknown"});
    EXPECT_EQ(pendingIds().size(), 1u);
    call("getGameWordsMess", {"1001", "三年级词汇", "1", "韩梅梅挑战了《三年级词汇》$$$5001"});
    EXPECT_EQ(pendingIds(), json::array()) << "the accepted one left";

    EXPECT_EQ(call("getSaveChallengeResult", {"1002,1005", "1001", "77", "三年级词汇"}), json({{"status", "1"}}));
    EXPECT_EQ(call("getSaveChallengeResult", {"1003", "1001", "78", "三年级词汇"}), json({{"status", "1"}}));
    const std::vector<json> sent = kept("getSaveChallengeResult");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], json::array({"1002,1005", "1001", "77", "三年级词汇"}));
    EXPECT_EQ(kept("getInviteResult"),
              (std::vector<json>{json::array({"1", "李雷挑战了《四年级词汇》$$$5002"}), json::array({"1", "unknown"})}));
    EXPECT_EQ(kept("getPersonWordMess").size(), 3u);
}

}  // namespace
