// Scoring, the answer key's reading, keeping and binding, and the reading of camera pictures, as tables.
#include "cardscreens/CardScanScreenTest.h"

#include "cardscan/reader/AcrImage.h"
#include "cardscan/screens/CardKeyStore.h"
#include "cardscan/screens/CardScore.h"
#include "cardscan/screens/CardSnapshot.h"
#include "core/CoreArchiveClasses.h"
#include "core/ReplyValue.h"
#include "core/Result.h"
#include "core/request/CardAnswerInfo.h"
#include "core/request/CardExamDataParser.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/media/CameraFrame.h"

#include <gtest/gtest.h>

namespace cardscantest {
namespace card_score_test {

CardAnswerInfo keyOf(const std::vector<std::pair<std::string, std::int64_t>>& titles)
{
    CardAnswerInfo key;
    key.groupInfos.emplace_back();
    key.groupInfos[0].groupId = "g1";
    key.groupInfos[0].groupType = "1";
    for (const auto& [answer, score] : titles) {
        TitleInfo title;
        title.titleId = "t" + std::to_string(key.groupInfos[0].titleInfos.size() + 1);
        title.answer = answer;
        title.score = score;
        key.groupInfos[0].titleInfos.push_back(title);
    }
    return key;
}

nlohmann::json sentAnswers(const CardScore& score)
{
    return nlohmann::json::parse(*fnd::Base64::decode(score.base64CardAnswer));
}

TEST(CardScoreTest, TitlesAreScoredAgainstTheUpperCasedKey)
{
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::int64_t>> key;
        std::vector<std::string> scanned;
        std::int64_t total;
        std::vector<std::string> scores, shown;
    } cases[] = {
        {"lower-case key against its scan", {{"ac", 2}}, {"AC"}, 2, {"2"}, {"AC"}},
        {"the scan is not upper-cased", {{"AC", 2}}, {"ac"}, 0, {"0"}, {"ac"}},
        {"an empty answer is wrong", {{"A", 3}}, {""}, 0, {"0"}, {""}},
        {"more titles than answers", {{"A", 1}, {"B", 2}, {"C", 4}}, {"A"}, 1, {"1", "0", "0"}, {"A", "", ""}},
        {"more answers than titles", {{"D", 5}}, {"D", "A", "B"}, 5, {"5"}, {"D"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CardScore score = CardScore::of(keyOf(c.key), c.scanned);
        EXPECT_EQ(score.totalScore, c.total);
        EXPECT_EQ(score.answers, c.shown);
        const nlohmann::json sent = sentAnswers(score);
        ASSERT_EQ(sent.size(), c.key.size());
        for (std::size_t k = 0; k < sent.size(); ++k) {
            EXPECT_EQ(sent[k]["score"], c.scores[k]);
            EXPECT_EQ(sent[k]["answer"], c.shown[k]);
            EXPECT_EQ(sent[k]["titleId"], "t" + std::to_string(k + 1));
            EXPECT_EQ(sent[k]["groupId"], "g1");
            EXPECT_EQ(sent[k]["groupType"], "1");
        }
    }
}

TEST(CardScoreTest, TheResultTypeFollowsTheWorktype)
{
    const struct {
        const char* worktype;
        int type;
    } cases[] = {{"1", Result::CardWorkType1}, {"4", Result::CardWorkType4}, {"2", Result().resultType}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.worktype);
        OtherHomeworkInfo homework;
        homework.otherId = "71";
        homework.examId = "3101";
        homework.worktype = c.worktype;
        CardAnswerInfo key = keyOf({{"A", 4}});
        key.examBookName = "book";
        key.examName = "exam";
        Result result;
        CardScore::of(key, {"A"}).fill(result, homework, key);
        EXPECT_EQ(result.resultType, c.type);
        EXPECT_EQ(result.homeworkId, 71);
        EXPECT_EQ(result.examId, "3101");
        EXPECT_EQ(result.worktype, c.worktype);
        EXPECT_EQ(result.totalScore, 4);
        EXPECT_EQ(result.bookName, "book");
        EXPECT_EQ(result.lessonName, "exam");
        EXPECT_FALSE(result.base64CardAnswer.empty());
    }
}

TEST(CardScoreTest, TheScannedNumberIsReadAsAnInteger)
{
    EXPECT_EQ(ReplyValue::integerOfText(" 0000000042"), 42);
    EXPECT_NE(ReplyValue::integerOfText(" 0000000043"), 42);
}

TEST(CardKeyTest, TheKeyIsReadFromItsXml)
{
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"the one-group example",
         "<exam><examBookName>b</examBookName><group><id>g1</id><groupType>1</groupType>"
         "<choose><id>t1</id><answer>a</answer><score>2</score></choose></group></exam>"},
        {"indentation and stray text after an element's end",
         "<exam>\n  <examBookName>b</examBookName>\n  <group>\n    <id>g1</id>\n    <groupType>1</groupType>\n"
         "    <choose>\n      <id>t1</id>\n      <answer>a</answer> stray\n      <score>2</score> more\n"
         "    </choose> after\n  </group>\n</exam>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto key = CardExamDataParser::answerKeyFromXml(c.xml);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->examBookName, "b");
        ASSERT_EQ(key->groupInfos.size(), 1u);
        EXPECT_EQ(key->groupInfos[0].groupId, "g1");
        EXPECT_EQ(key->groupInfos[0].groupType, "1");
        ASSERT_EQ(key->groupInfos[0].titleInfos.size(), 1u);
        EXPECT_EQ(key->groupInfos[0].titleInfos[0].titleId, "t1");
        EXPECT_EQ(key->groupInfos[0].titleInfos[0].answer, "a");
        EXPECT_EQ(key->groupInfos[0].titleInfos[0].score, 2);
    }
}

TEST(CardKeyTest, AKeySurvivesItsArchive)
{
    CoreArchiveClasses::registerAll();
    const auto read = CardExamDataParser::answerKeyFromXml(kKeyXml);
    ASSERT_TRUE(read);
    auto key = std::make_shared<CardAnswerInfo>(*read);
    key->examId = 31;
    const auto back = fnd::KeyedArchive::unarchiveObject<CardAnswerInfo>(
        fnd::KeyedArchive::archivedData(fnd::ArchiveValue(key)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->examBookName, "三年级听力");
    EXPECT_EQ(back->examName, "第一单元听力测试");
    EXPECT_EQ(back->examId, 31);
    ASSERT_EQ(back->groupInfos.size(), 2u);
    EXPECT_EQ(back->groupInfos[1].groupId, "g2");
    EXPECT_EQ(back->groupInfos[1].groupType, "2");
    ASSERT_EQ(back->groupInfos[0].titleInfos.size(), 2u);
    EXPECT_EQ(back->groupInfos[0].titleInfos[1].titleId, "t2");
    EXPECT_EQ(back->groupInfos[0].titleInfos[1].answer, "B");
    EXPECT_EQ(back->groupInfos[0].titleInfos[1].score, 3);
}

class CardKeyStoreTest : public CardScanScreenTest {};

TEST_F(CardKeyStoreTest, OnlyTheKeyOfTheScannedHomeworkIsUsed)
{
    auto scanned = homework();
    auto otherExam = homework();
    otherExam->examId = "3301";
    auto otherHomework = homework();
    otherHomework->otherId = "72";
    const CardKeyStore::Entry given{scanned, std::make_shared<CardAnswerInfo>(keyOf({{"A", 1}}))};
    const CardKeyStore::Entry wrong{otherExam, std::make_shared<CardAnswerInfo>(keyOf({{"B", 1}}))};

    EXPECT_EQ(CardKeyStore::keyFor(*scanned, std::nullopt), nullptr);  // no key at all
    EXPECT_EQ(CardKeyStore::keyFor(*scanned, given), given.key);
    EXPECT_EQ(CardKeyStore::keyFor(*scanned, wrong), nullptr);
    CardKeyStore::save(*otherHomework, *wrong.key);
    EXPECT_EQ(CardKeyStore::keyFor(*scanned, std::nullopt), nullptr);  // the kept key is another homework's
    CardKeyStore::save(*scanned, *given.key);
    const auto kept = CardKeyStore::keyFor(*scanned, wrong);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->groupInfos[0].titleInfos[0].answer, "A");
}

TEST(CardSnapshotTest, MasksBecomeTexts)
{
    const std::uint16_t number[] = {1u << 3 | 1u << 5, 0, 1u << 9, 1u << 12};
    EXPECT_EQ(CardSnapshot::decodeNumberToString(number, 8), " 39");
    EXPECT_EQ(CardSnapshot::decodeNumberToString(nullptr, 8), "");
    const std::uint8_t answers[] = {0, 5, 15, 2};
    EXPECT_EQ(CardSnapshot::decodeAnswerToString(answers, 4), (std::vector<std::string>{"", "AC", "ABCD", "B"}));
    EXPECT_TRUE(CardSnapshot::decodeAnswerToString(answers, 0).empty());
}

TEST(CardSnapshotTest, ThePictureForTheReaderIsGrayWithItsShorterSideAt720)
{
    const struct {
        int width, height, outWidth, outHeight;
    } sizes[] = {{1080, 1920, 720, 1280}, {1920, 1080, 1280, 720}, {1000, 1501, 720, 1081}, {600, 900, 720, 1080}};
    for (const auto& c : sizes) {
        const std::vector<std::uint8_t> bgra(std::size_t(c.width) * c.height * 4, 200);
        const std::unique_ptr<acr::AcrImage, void (*)(acr::AcrImage*)> picture(
            acr::createAcrImage(32, c.width, c.height, bgra.data()), acr::deleteAcrImage);
        ASSERT_TRUE(picture);
        const auto scaled = CardSnapshot::readerPicture(*picture);
        ASSERT_TRUE(scaled);
        EXPECT_EQ(scaled->bitsPerPixel, 8u);
        EXPECT_EQ(scaled->width, c.outWidth) << c.width << "x" << c.height;
        EXPECT_EQ(scaled->height, c.outHeight) << c.width << "x" << c.height;
        EXPECT_EQ(scaled->data[std::size_t(scaled->bytesPerRow) * 10 + 10], 200);
    }
}

class CardReadingTest : public CardScanScreenTest {
protected:
    media::CameraFrame frameOf(const cardgen::DrawnCard& card)
    {
        media::CameraFrame frame{card.width, card.height, card.width * 4, {}};
        for (std::size_t i = 0; i < card.pixels.size(); ++i)
            frame.pixels.insert(frame.pixels.end(), {card.pixels[i], card.pixels[i], card.pixels[i], 255});
        return frame;
    }
};

TEST_F(CardReadingTest, ACameraPictureIsScaledAndReadOrRefusedWithItsStage)
{
    cardgen::CardOptions large;
    large.width = 1080;
    large.height = 1920;
    large.number = "0000001001";
    large.answers = std::string("CBD") + std::string(97, '-');
    const media::CameraFrame card = frameOf(cardgen::CardDrawer::draw(large));
    const auto reading = CardSnapshot::read(&card);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->number, " 0000001001");
    ASSERT_EQ(reading->answers.size(), 100u);
    EXPECT_EQ(std::vector<std::string>(reading->answers.begin(), reading->answers.begin() + 4),
              (std::vector<std::string>{"C", "B", "D", ""}));

    media::CameraFrame shortBuffer = card;
    shortBuffer.pixels.resize(shortBuffer.pixels.size() - 1);
    media::CameraFrame blank{720, 1280, 720 * 4, std::vector<std::uint8_t>(720 * 1280 * 4, 255)};
    media::CameraFrame small{399, 1280, 399 * 4, std::vector<std::uint8_t>(399 * 1280 * 4, 255)};
    const struct {
        const char* name;
        const media::CameraFrame* frame;
        const char* logged;
    } refused[] = {{"no picture yet", nullptr, "11识别失败！"},
                   {"a side below 400", &small, "11识别失败！"},
                   {"a buffer shorter than its size", &shortBuffer, "44识别失败！"},
                   {"no card", &blank, "55识别失败！"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        logged.clear();
        EXPECT_FALSE(CardSnapshot::read(c.frame));
        EXPECT_EQ(logged, (std::vector<std::string>{c.logged}));
    }
}

class CardRequestTest : public CardScanScreenTest {};

TEST_F(CardRequestTest, TheCardAnswersReachTheServerIntact)
{
    auto result = std::make_shared<Result>();
    result->worktype = "1";
    result->examId = "3101";
    result->homeworkId = 71;
    result->base64CardAnswer = "WyI/Pz4+Il0=";  // ["??>>"]
    RequestManager::sharedRequestManager()->submitCardAnswer(result);
    ASSERT_TRUE(waitFor([&] { return site->cards().size() == 1; }));
    const auto requests = server().requests();
    const auto sent = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.action == "submitCardAnswer"; });
    ASSERT_NE(sent, requests.end());
    EXPECT_EQ(sent->paras[5], "WyI/Pz4+Il0=");
    EXPECT_EQ(site->cards()[0]["answers"], nlohmann::json::parse(R"(["??>>"])"));
}

}  // namespace card_score_test
} // namespace cardscantest
