/*
 * Fills the cells of the hub's lists from results and homework records. Small rule functions turn
 * a record into a text, colour or picture name, and the fill functions put these into the cell's
 * views. For timed tests the score text comes from the server's score list, while other kinds are
 * worded from the result itself. Requirement and lesson rows share lineFrame, so their dividing
 * lines agree, and a requirement row is laid out from the measured height of its text. The
 * placeholder rows stand in for a list without data.
 */
#include "practice/HubRows.h"

#include "core/ScreenHelpers.h"
#include "core/transfer/ExamScoreUpload.h"

#include "core/ReplyValue.h"
#include "core/Result.h"
#include "core/request/HomeworkInfo.h"
#include "core/request/OtherHomeworkInfo.h"
#include "core/transfer/RoundRecordings.h"
#include "platform/ui/Button.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "practice/HubViews.h"
#include "practice/OtherHomeworkCells.h"
#include "practice/ResultCell.h"
#include "practice/WorkLessonCell.h"
#include "practice/WorkRequireCell.h"

#include <nlohmann/json.hpp>

#include <cfenv>
#include <cmath>
#include <map>

namespace {

std::optional<double> numberValue(const nlohmann::json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        try {
            // stod reads a leading number and ignores what follows, so "85 points" gives 85. Text
            // without a leading number, or one out of range, throws and becomes nullopt.
            return std::stod(value.get<std::string>());
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The cast drops the fraction, so 89.9 shows as "89". This differs from serverScoreText, which
// rounds.
std::string wholeScore(double score) { return std::to_string(static_cast<long long>(score)); }

std::shared_ptr<ui::TableViewCell> placeholder(ui::TableViewCellStyle style, const char* identifier, std::string text,
                                               ui::TableViewCellSelectionStyle selection)
{
    auto cell = std::make_shared<ui::TableViewCell>(style, identifier);
    cell->selectionStyle = selection;
    cell->textLabel().setText(std::move(text));
    cell->textLabel().setFont(HubViews::textFont());
    cell->textLabel().setNumberOfLines(0);
    return cell;
}

ui::Rect lineFrame(bool indented, double y)
{
    // The indented line leaves equal margins: 20 + 728 + 20 = 768 on a tablet and 15 + 290 + 15 =
    // 320 on a phone.
    const bool pad = ScreenHelpers::isTablet();
    if (indented)
        return pad ? ui::Rect{20, y, 728, 1} : ui::Rect{15, y, 290, 1};
    return pad ? ui::Rect{0, y, 768, 1} : ui::Rect{0, y, 320, 1};
}

} // namespace

std::string HubRows::serverScoreText(const std::string& ycscoreId, const nlohmann::json& scoreList)
{
    if (ycscoreId.empty() || !scoreList.is_array())
        return "--";
    std::string text = "--";
    for (const nlohmann::json& entry : scoreList) {
        // value() throws on anything but an object, so the type is tested first. A missing
        // "scoreId" reads as null, and the ids are compared as text.
        if (!entry.is_object() || ExamScoreUpload::numberText(entry.value("scoreId", nlohmann::json())) != ycscoreId)
            continue;
        const std::optional<double> score = numberValue(entry.value("score", nlohmann::json()));
        // The sign is tested after the fraction is cut: -0.4 becomes 0 and shows as "0", while -1
        // shows as "--". The loop goes on after a match, so a later entry with the same id
        // replaces the text.
        if (!score || static_cast<long long>(*score) < 0) {
            text = "--";
            continue;
        }
        // nearbyint follows the thread's current rounding mode, so the mode is set for this one
        // call and then put back. Halves go to the even neighbour: 84.5 gives 84 and 85.5 gives
        // 86.
        const int mode = std::fegetround();
        std::fesetround(FE_TONEAREST);
        text = std::to_string(static_cast<long long>(std::nearbyint(*score)));
        std::fesetround(mode);
    }
    return text;
}

std::string HubRows::uploadState(const Result& result)
{
    if (result.isResultUpload)
        return "已上传";
    if (!result.isScoreResultUpload)
        return "未上传";
    // Reached only when the score was uploaded but the result as a whole was not. The date is
    // tested before it is dereferenced; without one, the text is the plain upload failure.
    return result.resultDate() && RoundRecordings::lost(*result.resultDate()) ? "录音文件已丢失" : "声音上传失败";
}

std::string HubRows::scoreText(const Result& result, const nlohmann::json& scoreList)
{
    switch (result.resultType) {
    case Result::FollowRead:
        // A recitation is passed or failed, so its totalScore is compared with the pass value and
        // never shown as a number.
        if (result.readMode == Result::kRecitationMode)
            return result.totalScore == Result::kRecitationPassed ? "过" : "不过";
        return wholeScore(result.totalScore);
    case Result::ListeningReport:
        return result.examAnswer == "A" ? "YES" : "NO";
    case Result::TimedTest:
        return serverScoreText(result.ycscoreId, scoreList);
    default:
        return wholeScore(result.totalScore);
    }
}

std::string HubRows::tagPicture(const Result& result)
{
    const bool pad = ScreenHelpers::isTablet();
    switch (result.resultType) {
    case Result::FollowRead: return "ReadTag_iPad.png";
    case Result::Dictation: return "ListenTag_iPad.png";
    case Result::ListeningReport: return "examTag@2x.png";
    case Result::CardWorkType1: return "examListen";
    case Result::CardWorkType4: return "examRead";
    case Result::TimedTest:
        if (result.testExamType == "1")
            return pad ? "testListen_ipad" : "testListen";
        if (result.testExamType == "2")
            return pad ? "testListenRead_ipad" : "testListenRead";
        return {};
    default: return {};
    }
}

std::string HubRows::uploadText(const Result& result)
{
    const std::string state = uploadState(result);
    // When the score is up but the recordings are not, the state text starts at the left edge of
    // its line. Otherwise spaces push it to the right.
    if (result.isScoreResultUpload && !result.isMp3ResultUpload)
        return "分数:\n\n\n" + state;
    return std::string(result.resultType == Result::ListeningReport ? "结果:" : "分数:") + "\n\n\n          " + state;
}

ui::Color HubRows::scoreColor(const Result& result)
{
    if (result.resultType == Result::ListeningReport)
        return result.examAnswer == "A" ? ui::Color::rgb(1, 201, 138) : ui::Color::rgb(251, 143, 44);
    // The limits are tested from high to low and each includes its own value: 85 is green, 84
    // orange, 60 pink-red and 59 pure red. A timed test is coloured by its totalScore, not by the
    // server score that scoreText shows.
    if (result.totalScore >= 85)
        return ui::Color::rgb(31, 187, 123);
    if (result.totalScore >= 70)
        return ui::Color::rgb(242, 151, 23);
    if (result.totalScore >= 60)
        return ui::Color::rgb(246, 36, 90);
    return ui::Color::rgb(255, 0, 0);
}

std::string HubRows::worktypeTitle(const std::string& worktype)
{
    static const std::map<std::string, std::string> titles = {
        {"1", "听力测试"}, {"2", "听说测试"}, {"3", "泛听作业"}, {"4", "阅读作业"}, {"8", "小导演"}};
    const auto found = titles.find(worktype);
    return found == titles.end() ? std::string() : found->second;
}

std::string HubRows::numberPicture(int section)
{
    if (section < 0 || section > 4)
        return {};
    // Sections count from 0 and pictures from 1, so section 0 gives "PhoneWorkNo1" and section 4
    // gives "PhoneWorkNo5", with "_ipad" added on a tablet.
    return "PhoneWorkNo" + std::to_string(section + 1) + (ScreenHelpers::isTablet() ? "_ipad" : "");
}

ui::Size HubRows::requirementSize(const std::string& content)
{
    return ui::FontMetrics::shared().sizeOf(content, HubViews::textFont(), HubViews::size(628, 240));
}

void HubRows::fillResult(ResultCell& cell, const Result& result, const nlohmann::json& scoreList)
{
    cell.setBookName(result.bookName);
    cell.lessonNameLabel().setText(result.lessonName);
    cell.timeLabel().setText(result.timeString());
    const std::string picture = tagPicture(result);
    // A kind without a picture clears the image view, so a cell used before does not keep its old
    // tag.
    cell.tagImageView().setImage(picture.empty() ? std::nullopt : std::optional<ui::Image>(HubViews::picture(picture)));
    cell.scoreLabel().setText(scoreText(result, scoreList));
    cell.scoreLabel().setTextColor(scoreColor(result));
    cell.uploadLabel().setText(uploadText(result));
}

void HubRows::fillOtherHomework(OtherHomeworkCells& cell, const OtherHomeworkInfo& homework, int row, bool hasKeptCard)
{
    ui::Button& button = cell.uploadAnswerButton();
    // Row 3 gets tag 13, so the tag minus 10 gives the row back. The lines that follow reset the
    // button and the submitted label, because the branches below change only what differs from
    // this state.
    button.setTag(10 + row);
    button.setHidden(false);
    button.setEnabled(true);
    button.setBackgroundImage(std::nullopt);
    cell.submittedLabel().setHidden(true);
    if (homework.worktype == "1" || homework.worktype == "4") {
        // Only worktypes "1" and "4" offer the upload button. A nonzero scoreId means submitted
        // and wins over a kept card, which merely greys and disables the button.
        if (ReplyValue::integerOfText(homework.scoreId) != 0) {
            button.setHidden(true);
            cell.submittedLabel().setHidden(false);
        } else if (hasKeptCard) {
            button.setBackgroundImage(ui::Image::named("upload_answer_gray.png"));
            button.setEnabled(false);
        }
    } else {
        button.setHidden(true);
    }
    if (const std::string title = worktypeTitle(homework.worktype); !title.empty())
        cell.worktypeLabel().setText(title);
    cell.contentString().setText(homework.content);
    cell.endtimeString().setText(homework.endtime);
    cell.title().setText(homework.title);
    cell.title().setTextColor(HubViews::titleBlue());
    cell.setBackgroundColor(row % 2 == 1 ? ui::Color::rgb(213, 235, 253) : ui::Color::clear());
}

void HubRows::fillRequirement(WorkRequireCell& cell, const HomeworkInfo& homework, int section)
{
    const bool pad = ScreenHelpers::isTablet();
    if (const std::string picture = numberPicture(section); !picture.empty())
        cell.numPicView().setImage(HubViews::picture(picture));
    const ui::Size measured = requirementSize(homework.content);
    const double h = measured.height;
    ui::Label& require = cell.requireLabel();
    // The label keeps its origin, and its width is capped at the same limit that requirementSize
    // measures with.
    require.setFrame({require.frame().origin, {std::min(measured.width, HubViews::size(628, 240)), h}});
    require.setText(homework.content);
    const double x = HubViews::screenWidth() / 2 + (pad ? 35 : 14);
    cell.teacherLabel().setText("  任课老师: " + homework.teacherName + "  " + homework.time);
    // Everything below the text moves with its height. On a phone, a text 40 high puts the teacher
    // line's centre at 65, the end date's at 85, the number picture's at 50 and the dividing line
    // at 109.
    cell.teacherLabel().setCenter({x, h + (pad ? 40 : 25)});
    cell.endDateLabel().setText("  截止日期: " + homework.endDate);
    cell.endDateLabel().setCenter({x, h + (pad ? 75 : 45)});
    cell.numPicView().setCenter({pad ? 60.0 : 34.0, h / 2 + (pad ? 56 : 30)});
    // With lessons to follow, the line is indented as a separator inside the group; without them
    // it spans the full width and closes the homework.
    cell.divideLine().setFrame(lineFrame(homework.lessonCount() > 0, h + (pad ? 109 : 69)));
}

void HubRows::fillLesson(WorkLessonCell& cell, const HomeworkInfo& homework, std::size_t lesson)
{
    // The homework must have its lesson list, and `lesson` must be an index within it.
    const LessonInfo& info = *homework.lessonInfo->at(lesson);
    cell.bookNameLabel().setText("   " + info.bookName + "->");
    cell.lessonNameLabel().setText("   " + info.lessonName);
    const double y = HubViews::size(119, 59);
    // A collapsed homework of three or more lessons shows the "more" button on its second row.
    const bool carriesMore = homework.lessonCount() >= 3 && lesson == 1 && !homework.isShowMore;
    cell.moreButton().setHidden(!carriesMore);
    const bool last = lesson + 1 == homework.lessonCount();
    // The full-width line ends the group, either at the last lesson or at the "more" row. With
    // four lessons collapsed, row 0 is indented and row 1 is full width; expanded, rows 0 to 2 are
    // indented and row 3 is full width.
    cell.divideLine().setFrame(lineFrame(!carriesMore && !last, y));
}

std::shared_ptr<ui::TableViewCell> HubRows::websitePlaceholder()
{
    return placeholder(ui::TableViewCellStyle::Default, "computerWorkNoData", "暂时没有取到作业数据",
                       ui::TableViewCellSelectionStyle::None);
}

std::shared_ptr<ui::TableViewCell> HubRows::phonePlaceholder(bool hasUserName)
{
    // With a user name the text says that no homework data has arrived yet. Without one it says
    // that the phone is not bound to a website account and points to the about page.
    auto cell = placeholder(ui::TableViewCellStyle::Subtitle, "cellIdentifier",
                            hasUserName ? "暂时没有取到作业数据" : "手机还未和网站帐号绑定,请到关于页面查看绑定信息!",
                            ui::TableViewCellSelectionStyle::None);
    cell->detailTextLabel().setFont(ui::Font::boldSystem(HubViews::size(26, 13)));
    return cell;
}

std::shared_ptr<ui::TableViewCell> HubRows::scoresPlaceholder()
{
    return placeholder(ui::TableViewCellStyle::Default, "myScoreNoData", "暂无成绩记录",
                       ui::TableViewCellSelectionStyle::Gray);
}
