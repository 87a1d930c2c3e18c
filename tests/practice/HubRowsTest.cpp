// The hub's row rules, the homework records' archives and the mark-up filter of the website homework.
#include "core/CoreArchiveClasses.h"
#include "core/Result.h"
#include "core/request/HomeworkInfo.h"
#include "core/request/OtherHomeworkDataParser.h"
#include "core/request/OtherHomeworkInfo.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "practice/HubRows.h"
#include "practice/OtherHomeworkCells.h"
#include "practice/WorkLessonCell.h"
#include "practice/WorkRequireCell.h"

#include <gtest/gtest.h>

namespace hub_rows_test {

// Four scores for one lookup table: one to round up, a tie, a negative one, and a score sent as
// text under an id written as 14.0. In the test below they read 87, 86, "--" and 92.
nlohmann::json scoreList()
{
    return nlohmann::json::parse(R"([{"scoreId": 11, "score": 86.6}, {"scoreId": 12, "score": 86.5},
                                     {"scoreId": 13, "score": -1}, {"scoreId": 14.0, "score": "92.5"}])");
}

// The id is text while the list holds numbers, so the lookup has to match "14" with 14.0. The
// total score is left at its default; the text must come from the list handed over beside the
// result.
std::shared_ptr<Result> timedTest(std::string scoreId)
{
    auto result = std::make_shared<Result>();
    result->resultType = Result::TimedTest;
    result->testExamType = "1";
    result->ycscoreId = std::move(scoreId);
    return result;
}

TEST(HubRowRules, TimedTestsShowTheServersScoreRoundedHalfToEven)
{
    // The ties 86.5 and 92.5 give 86 and 92; rounding halves up would give 87 and 93. A score of
    // -1, an id the list lacks, an empty id and an empty list all end in "--".
    const struct {
        const char* scoreId;
        nlohmann::json list;
        const char* shown;
    } cases[] = {
        {"11", scoreList(), "87"},  {"12", scoreList(), "86"}, {"13", scoreList(), "--"},
        {"14", scoreList(), "92"},  {"99", scoreList(), "--"}, {"", scoreList(), "--"},
        {"11", nlohmann::json::array(), "--"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HubRows::scoreText(*timedTest(c.scoreId), c.list), c.shown) << "score id " << c.scoreId;
}

TEST(HubRowRules, ScoreVerdictPictureAndColourFollowTheResult)
{
    // These scores are cut, not rounded as the timed tests' are: 85.9 shows 85 and 59.9 shows 59.
    // Recitation mode turns the total into a pass or fail word, red in both cases. A listening
    // report goes by its answer, so "B" reads NO even with a total of 99.
    const struct {
        int type;
        std::int64_t readMode;
        double totalScore;
        const char* examAnswer;
        const char* score;
        const char* picture;
        ui::Color colour;
    } cases[] = {
        {Result::FollowRead, 1, 85.9, "", "85", "ReadTag_iPad.png", ui::Color::rgb(31, 187, 123)},
        {Result::FollowRead, Result::kRecitationMode, Result::kRecitationPassed, "", "过", "ReadTag_iPad.png",
         ui::Color::rgb(255, 0, 0)},
        {Result::FollowRead, Result::kRecitationMode, Result::kRecitationNotPassed, "", "不过", "ReadTag_iPad.png",
         ui::Color::rgb(255, 0, 0)},
        {Result::Dictation, 1, 70, "", "70", "ListenTag_iPad.png", ui::Color::rgb(242, 151, 23)},
        {Result::ListeningReport, 0, 0, "A", "YES", "examTag@2x.png", ui::Color::rgb(1, 201, 138)},
        {Result::ListeningReport, 0, 99, "B", "NO", "examTag@2x.png", ui::Color::rgb(251, 143, 44)},
        {Result::CardWorkType1, 0, 60, "", "60", "examListen", ui::Color::rgb(246, 36, 90)},
        {Result::CardWorkType4, 0, 59.9, "", "59", "examRead", ui::Color::rgb(255, 0, 0)},
    };
    for (const auto& c : cases) {
        Result result;
        result.resultType = c.type;
        result.readMode = c.readMode;
        result.totalScore = c.totalScore;
        result.examAnswer = c.examAnswer;
        // The score list is empty here, so the text can come from nothing but the result itself.
        EXPECT_EQ(HubRows::scoreText(result, nlohmann::json::array()), c.score) << c.type << " " << c.totalScore;
        EXPECT_EQ(HubRows::tagPicture(result), c.picture);
        EXPECT_EQ(HubRows::scoreColor(result), c.colour) << c.type << " " << c.totalScore;
    }
    // The list gives id 11 a score of 86.6, but scoreColor takes no list and judges by the total
    // of 30, hence red. Number and colour of a timed test's row can thus disagree.
    auto test = timedTest("11");
    test->totalScore = 30;
    EXPECT_EQ(HubRows::scoreColor(*test), ui::Color::rgb(255, 0, 0)) << "the colour follows the result's own score";
    test->testExamType = "2";
    EXPECT_EQ(HubRows::tagPicture(*test), "testListenRead");
}

TEST(HubRowRules, UploadStateAndItsIndent)
{
    // The whole-upload flag outranks the two partial ones: the last row has neither score nor
    // sound flagged and still reads as uploaded. A score that arrived without its sound gets the
    // longer text, which stands without the ten spaces that indent the short ones. A listening
    // report changes the heading word.
    const struct {
        bool uploaded, scoreUploaded, mp3Uploaded;
        int type;
        const char* text;
    } cases[] = {
        {true, true, true, Result::FollowRead, "分数:\n\n\n          已上传"},
        {false, true, false, Result::FollowRead, "分数:\n\n\n声音上传失败"},
        {false, false, false, Result::FollowRead, "分数:\n\n\n          未上传"},
        {false, false, false, Result::ListeningReport, "结果:\n\n\n          未上传"},
        {true, false, false, Result::TimedTest, "分数:\n\n\n          已上传"},
    };
    for (const auto& c : cases) {
        Result result;
        result.isResultUpload = c.uploaded;
        result.isScoreResultUpload = c.scoreUploaded;
        result.isMp3ResultUpload = c.mp3Uploaded;
        result.resultType = c.type;
        EXPECT_EQ(HubRows::uploadText(result), c.text);
    }
}

TEST(HubRowRules, AnswerCardButtonBetweenSubmittedKeptAndOpen)
{
    ui::Device::use(ui::Device::phone320x568());
    // With worktype 1 and score id "0" a kept answer shows the button disabled; score id "12"
    // replaces it by the submitted label. Worktype 4 with nothing kept has the button open. The
    // rows of worktype 3 and 2 show neither, whatever is kept or scored.
    const struct {
        const char* worktype;
        const char* scoreId;
        bool kept;
        bool buttonShown, buttonEnabled, submittedShown;
    } cases[] = {
        {"1", "0", true, true, false, false},  {"1", "12", true, false, false, true},
        {"4", "0", false, true, true, false},  {"3", "0", true, false, true, false},
        {"2", "12", false, false, true, false},
    };
    for (const auto& c : cases) {
        OtherHomeworkCells cell;
        OtherHomeworkInfo homework;
        homework.worktype = c.worktype;
        homework.scoreId = c.scoreId;
        HubRows::fillOtherHomework(cell, homework, 3, c.kept);
        SCOPED_TRACE(std::string(c.worktype) + " " + c.scoreId);
        // Row 3 was passed in and 13 comes out, for hidden buttons too; the tag must keep
        // identifying the row.
        EXPECT_EQ(cell.uploadAnswerButton().tag(), 13);
        EXPECT_EQ(!cell.uploadAnswerButton().isHidden(), c.buttonShown);
        // For a hidden button the table's enabled value is a filler, so it is not compared.
        if (c.buttonShown) {
            EXPECT_EQ(cell.uploadAnswerButton().isEnabled(), c.buttonEnabled);
        }
        // The normal state has a background picture just when the button is visible but disabled;
        // open and hidden buttons must be without one.
        EXPECT_EQ(cell.uploadAnswerButton().backgroundImage(0).has_value(), c.buttonShown && !c.buttonEnabled);
        EXPECT_EQ(!cell.submittedLabel().isHidden(), c.submittedShown);
    }
}

TEST(HubRowRules, RequirementNumberPictureAndLines)
{
    // Set before any cell is built: the line widths 320 and 290 expected below belong to the
    // 320-point phone.
    ui::Device::use(ui::Device::phone320x568());
    HomeworkInfo homework;
    homework.content = "作业要求: read";
    for (int section = 0; section < 6; ++section) {
        WorkRequireCell cell;
        HubRows::fillRequirement(cell, homework, section);
        const auto& picture = cell.numPicView().image();
        if (section < 5) {
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->name, "PhoneWorkNo" + std::to_string(section + 1));
        } else {
            EXPECT_FALSE(picture) << "the sixth homework has no number picture";
        }
        EXPECT_EQ(cell.divideLine().frame().size.width, 320) << "no lessons: the line runs across";
    }
    // The lesson list is optional, and its presence with lessons shortens the line under the
    // requirement from 320 to 290 points.
    homework.lessonInfo.emplace();
    for (int i = 0; i < 3; ++i) homework.lessonInfo->push_back(std::make_shared<LessonInfo>());
    WorkRequireCell cell;
    HubRows::fillRequirement(cell, homework, 0);
    EXPECT_EQ(cell.divideLine().frame().size.width, 290);
    for (std::size_t lesson = 0; lesson < 3; ++lesson) {
        WorkLessonCell row;
        HubRows::fillLesson(row, homework, lesson);
        // With three lessons and the list not unfolded, the more button belongs to the second one,
        // index 1. The line under the first lesson is the short one, the other two run across.
        EXPECT_EQ(!row.moreButton().isHidden(), lesson == 1) << lesson;
        EXPECT_EQ(row.divideLine().frame().size.width, lesson == 0 ? 290 : 320) << lesson;
    }
}

TEST(HomeworkRecords, ArchivesKeepEveryFieldAndMissingKeysReadEmpty)
{
    // Comes before the round trip, in which a single array carries records of two different
    // classes.
    CoreArchiveClasses::registerAll();
    auto homework = std::make_shared<HomeworkInfo>();
    homework->content = "作业要求: x";
    homework->teacherName = "Li";
    homework->time = "d1";
    homework->endDate = "2026-12-20";
    homework->isShowMore = true;
    homework->lessonInfo.emplace();
    auto lesson = std::make_shared<LessonInfo>();
    lesson->bookId = 9001;
    lesson->lessonId = 896;
    lesson->bookName = "B";
    lesson->lessonName = "L";
    homework->lessonInfo->push_back(lesson);
    auto other = std::make_shared<OtherHomeworkInfo>();
    other->otherId = "71";
    other->scoreId = "12";
    other->bookname = "三年级听力";
    const fnd::ArchiveValue list = fnd::ArchiveValue(fnd::ArchiveArray{homework, other});
    const auto back = fnd::KeyedArchive::unarchive(fnd::KeyedArchive::archivedData(list));
    ASSERT_TRUE(back);
    // The list read back consists of new objects, so this holds by content and not by identity.
    EXPECT_EQ(*back, list);
    // objectsAs picks the records of one class out of the mixed array: one homework here, and
    // further down the website homework at index 0 although it was stored second.
    const auto homeworks = back->objectsAs<HomeworkInfo>();
    ASSERT_EQ(homeworks.size(), 1u);
    EXPECT_TRUE(homeworks[0]->isShowMore);
    ASSERT_TRUE(homeworks[0]->lessonInfo);
    EXPECT_EQ(homeworks[0]->lessonInfo->at(0)->lessonId, 896);
    EXPECT_EQ(back->objectsAs<OtherHomeworkInfo>().at(0)->otherId, "71");

    // Decoding from an object without keys has to give usable defaults. The lesson list must stay
    // unset, which is a different state from a list with no lessons.
    HomeworkInfo empty;
    const nlohmann::json none = nlohmann::json::object();
    empty.decodeWithCoder(fnd::KeyedUnarchiver(none, 1));
    EXPECT_EQ(empty.content, "");
    EXPECT_FALSE(empty.isShowMore);
    EXPECT_FALSE(empty.lessonInfo) << "no lesson list stays no lesson list";
}

TEST(HomeworkRecords, FiltrateHtmlTakesOutMarkUp)
{
    // Each tag turns into one space, and spaces already there stay, so "</b> and" yields two in a
    // row. A "<" that no ">" closes is ordinary text and is left alone.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"<p>word</p>", " word "},
        {"no tags", "no tags"},
        {"", ""},
        {"<b>a</b> and <b>b</b>", " a  and  b "},
        {"a < b", "a < b"},
    };
    for (const auto& c : cases) EXPECT_EQ(OtherHomeworkDataParser::filtrateHTML(c.in), c.out) << c.in;
}

}  // namespace hub_rows_test
