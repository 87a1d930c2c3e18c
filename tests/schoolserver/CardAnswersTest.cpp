// The answer cards of the `school-server` executable, seen by a client: thousands of cards kept by an earlier run
// are not read back into memory at the start, and the website homework list still marks each homework with its
// last card, before and after a restart.
#include "ServerProcess.h"
#include "StreamedRequest.h"

#include "core/request/RequestEnvelope.h"
#include "platform/foundation/Base64.h"
#include "schoolserver/HomeworkSite.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace card_answers_test {

namespace fs = std::filesystem;
using nlohmann::json;
using schoolserver::HomeworkSite;

constexpr int kCards = 8000;
constexpr int kHomeworks = 40;

// A card of about 6 KB of a homework as the server keeps it: 60 answers.
json cardOf(int homework)
{
    json answers = json::array();
    for (int title = 0; title < 60; ++title)
        answers.push_back({{"groupId", "g" + std::to_string(title / 10)},
                           {"groupType", "1"},
                           {"titleId", "t" + std::to_string(homework) + "-" + std::to_string(title)},
                           {"answer", std::string(20, "ABCD"[title % 4])},
                           {"score", "2"}});
    return {{"userId", "1001"}, {"homeworkId", std::to_string(homework)}, {"worktype", "1"}, {"examId", "3101"},
            {"answers", answers}};
}

class CardAnswersTest : public ::testing::Test {
protected:
    CardAnswersTest()
    {
        json list = json::array();
        for (int homework = 1; homework <= kHomeworks + 1; ++homework)
            list.push_back({{"id", homework}, {"title", "card"}, {"worktype", "1"}, {"scoreId", "0"}});
        std::string text = list.dump();
        std::replace(text.begin(), text.end(), '"', '\'');
        testsupport::writeFile(data / "webcall" / "getOtherHomeWorks.json", text);
    }

    std::string webcall(const std::string& action, const json& paras) const
    {
        std::string text = json({{"action", action}, {"paras", paras}}).dump();
        std::replace(text.begin(), text.end(), '"', '\'');
        httplib::Client client("127.0.0.1", server->port());
        auto reply = client.Get("/webinterface/webcall.action?msg=" + RequestEnvelope::queryValue(fnd::Base64::encode(text)));
        return reply ? reply->body : std::string();
    }
    // The "scoreId" of each homework of the list, by its id.
    std::map<int, std::string> scoreIds() const
    {
        std::string text = webcall("getOtherHomeWorks", {"parlora", "demo", "pw", "1"});
        std::replace(text.begin(), text.end(), '\'', '"');
        std::map<int, std::string> ids;
        for (const json& item : json::parse(text))
            ids[item.at("id").get<int>()] = item.at("scoreId").get<std::string>();
        return ids;
    }
    // The server's peak memory in kB once it has started and answered the homework list.
    std::uint64_t peakAfterTheList()
    {
        server = std::make_unique<ServerProcess>(data, root.path() / "server.log");
        EXPECT_EQ(scoreIds().size(), static_cast<std::size_t>(kHomeworks + 1));
        return streamed::memoryKb(server->pid(), "VmHWM");
    }

    TempDir root;
    const fs::path data = root.path() / "data";
    std::unique_ptr<ServerProcess> server;
};

TEST_F(CardAnswersTest, KeptCardsStayOnDiskAndTheListFindsEachHomeworksLastCard)
{
    const std::uint64_t empty = peakAfterTheList();
    std::vector<std::string> cards;  // at N - 1: a card of homework N
    for (int homework = 1; homework <= kHomeworks; ++homework)
        cards.push_back(cardOf(homework).dump(2));
    std::uint64_t onDisk = 0;
    for (int number = 1; number <= kCards; ++number) {
        const std::string& text = cards[static_cast<std::size_t>(number % kHomeworks)];
        onDisk += text.size();
        testsupport::writeFile(data / "received" / "cards" / (std::to_string(number) + ".json"), text);
    }
    ASSERT_GT(onDisk, 40u << 20);
    const std::uint64_t withCards = peakAfterTheList();
    EXPECT_LT(withCards, empty + 8 * 1024) << "kB at the peak with " << onDisk << " bytes of cards on disk, against "
                                           << empty << " kB without";

    auto expectLastCards = [&](int newCard) {
        const std::map<int, std::string> ids = scoreIds();
        for (int homework = 1; homework <= kHomeworks; ++homework) {
            const int last = kCards - (kCards - (homework - 1)) % kHomeworks;  // the last number of this homework
            EXPECT_EQ(ids.at(homework), std::to_string(HomeworkSite::kCardScoreBase + last)) << homework;
        }
        EXPECT_EQ(ids.at(kHomeworks + 1), newCard ? std::to_string(HomeworkSite::kCardScoreBase + newCard) : "0");
    };
    expectLastCards(0);
    const json answers = json::array({{{"groupId", "g1"}, {"titleId", "t1"}, {"answer", "A"}, {"score", "2"}}});
    EXPECT_EQ(json::parse(webcall("submitCardAnswer", {"parlora", "1001", "1", "3101", std::to_string(kHomeworks + 1),
                                                       fnd::Base64::encode(answers.dump())})),
              json({{"status", 0}}));
    expectLastCards(kCards + 1);
    server = std::make_unique<ServerProcess>(data, root.path() / "server.log");
    expectLastCards(kCards + 1);
    const fs::path kept = data / "received" / "cards" / (std::to_string(kCards + 1) + ".json");
    EXPECT_EQ(json::parse(testsupport::readFile(kept))["answers"], answers);
}

// With a card moved away from the middle, the cards after a restart take the numbers after the highest on disk:
// none is written over a later card, and the homework list names each homework's last card.
TEST_F(CardAnswersTest, CardsAfterAGapNeverOverwriteALaterOne)
{
    server = std::make_unique<ServerProcess>(data, root.path() / "server.log");
    auto submit = [&](int homework) {
        const json answers = json::array({{{"titleId", "t" + std::to_string(homework)}, {"answer", "A"}}});
        return json::parse(webcall("submitCardAnswer", {"parlora", "1001", "1", "3101", std::to_string(homework),
                                                        fnd::Base64::encode(answers.dump())}),
                           nullptr, false);
    };
    for (int homework = 1; homework <= 6; ++homework)
        ASSERT_EQ(submit(homework), json({{"status", 0}}));
    server.reset();
    const fs::path cards = data / "received" / "cards";
    const std::string sixth = testsupport::readFile(cards / "6.json");
    fs::rename(cards / "5.json", root.path() / "5.json");
    server = std::make_unique<ServerProcess>(data, root.path() / "server.log");

    EXPECT_EQ(submit(7), json({{"status", 0}}));
    EXPECT_EQ(submit(1), json({{"status", 0}}));
    EXPECT_EQ(testsupport::readFile(cards / "6.json"), sixth) << "the sixth card is as it was";
    EXPECT_FALSE(fs::exists(cards / "5.json"));
    EXPECT_TRUE(fs::exists(cards / "7.json") && fs::exists(cards / "8.json"));
    const std::map<int, std::string> ids = scoreIds();
    EXPECT_EQ(ids.at(6), std::to_string(HomeworkSite::kCardScoreBase + 6));
    EXPECT_EQ(ids.at(7), std::to_string(HomeworkSite::kCardScoreBase + 7));
    EXPECT_EQ(ids.at(1), std::to_string(HomeworkSite::kCardScoreBase + 8));
    EXPECT_EQ(ids.at(5), "0") << "its only card was moved away";
}

}  // namespace card_answers_test
