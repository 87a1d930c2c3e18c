// The rows of the test player: what each shows of a paper and how tall it is, the choice of an option, and
// option rows reused across questions.
#include "exams/PaperFixtures.h"
#include "exams/YCDataInfo.h"
#include "exams/paper/PaperPackage.h"
#include "exams/paper/YCResourceXMLParser.h"
#include "exams/rows/YCBlankTitelLongTableViewCell.h"
#include "exams/rows/YCBlankTitelShotTableViewCell.h"
#include "exams/rows/YCExamBlankTableViewCell.h"
#include "exams/rows/YCExamGroupTableViewCell.h"
#include "exams/rows/YCExamPictures.h"
#include "exams/rows/YCOptionMark.h"
#include "exams/rows/YCQuestionChoiceTableViewCell.h"
#include "exams/rows/YCQuestionPictureTableViewCell.h"
#include "exams/rows/YCQuestionTableViewCell.h"
#include "exams/rows/YCVoiceSelectedTableViewCell.h"
#include "exams/rows/YCVoiceUnselectedTableViewCell.h"
#include "exams/views/MPUtils.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/ui/Device.h"
#include "platform/ui/ViewController.h"
#include "support/ScreenTest.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace examstest {
namespace question_rows_test {

// Drives the rows of a question paper one by one and inside a scrolling table, then reads back
// their text, pictures, heights and marks. Models come either from a recipe that is zipped,
// unpacked and parsed, or from groups built in memory. RowDump turns a whole paper into text for
// comparison with a stored golden file, while the other tests each check one rule. Heights come
// from static functions that take the model or its text, so a cell is filled and then laid out at
// that height before its inner rows are read. Picture lookup depends on the shared currentExamId,
// so a paper has to be unpacked before rows that should find its pictures are filled.
std::shared_ptr<YCExamModel> unpacked(const paperfixtures::Json& recipe)
{
    const std::string examId = recipe["exam"]["examId"];
    const auto documents = fnd::StorageFolders::documents();
    paperfixtures::writePaper(recipe, PaperPackage::zipPath(documents, examId));
    EXPECT_FALSE(PaperPackage::unpack(documents, examId).has_value());
    YCDataInfo::sharedDataInfo().currentExamId = examId;
    return YCResourceXMLParser::parserExamXmlWitPath(PaperPackage::folderPath(documents, examId) / "exam.xml");
}

// Builds a choice group without any files. Question ids and titles count from 1, so the first is
// "q1" with the title "Question 1". Options are stored exactly as given, empty strings included,
// which lets a test see what the rows do with them.
std::shared_ptr<YCExamGroupModel> choiceGroup(std::vector<std::vector<std::string>> options, std::string isReStart = "0")
{
    auto group = std::make_shared<YCExamGroupModel>();
    group->groupId = "9";
    group->groupType = "1";
    group->isReStart = std::move(isReStart);
    for (std::size_t i = 0; i < options.size(); ++i) {
        YCExamChooseModel question;
        question.chooseId = "q" + std::to_string(i + 1);
        question.chooseTitle = "Question " + std::to_string(i + 1);
        question.chooseItemsArray = options[i];
        group->chooseList.push_back(question);
    }
    return group;
}

// Lays a row out at its own height on the screen's width.
template <class Cell>
void place(Cell& cell, double height)
{
    // The frame has to be set before the layout pass, because the subviews are arranged within
    // whatever size the cell has at that moment.
    cell.setFrame({0, 0, ui::Device::current().screenSize().width, height});
    cell.layoutIfNeeded();
}

// Hidden wins over everything else, so a hidden view that still holds an image reports "hidden".
// Only the file name is returned, which keeps the storage folder's path out of the golden text.
std::string pictureOf(const ui::ImageView& view)
{
    if (view.isHidden()) return "hidden";
    if (!view.image()) return "none";
    return std::filesystem::path(view.image()->path).filename().string();
}

// Reads the image without a check, so the button must already have a picture for the normal state,
// which means the row has to be filled first.
std::string buttonPicture(ui::Button& button) { return button.image(ui::Normal)->name; }

// Every row of a group as the player shows it, one line each: class, texts and height.
class RowDump {
public:
    // The number is how many choice questions came before this group in the paper, and the
    // question rows build their titles on it. Type "1" dumps questions and type "4" dumps blanks;
    // every other type falls through to the spoken rows.
    void group(const std::shared_ptr<YCExamGroupModel>& group, long number)
    {
        header(*group);
        const double width = ui::Device::current().screenSize().width - 20;
        if (group->groupType == "1") {
            for (std::size_t i = 1; i <= group->chooseList.size(); ++i) question(group, i, number);
        } else if (group->groupType == "4") {
            for (const auto& blank : group->blankList) blankRow(blank.blankTitle);
        } else {
            // Only the width really limits the spoken text; the height of 10000 leaves room for
            // the text to wrap over as many lines as it needs.
            for (const std::string& text : spokenTexts(*group)) spoken(text, {width, 10000});
        }
    }
    std::string text() const { return out_.str(); }

private:
    void header(const YCExamGroupModel& group)
    {
        // The height is worked out from the model alone, by one function for both header classes,
        // and the cell is then laid out at it.
        const double height = YCExamHeaderCell::heightForCellWithDic(group);
        if (group.groupType == "4") {
            YCExamBlankTableViewCell cell;
            cell.setContentWithDic(group);
            place(cell, height);
            line("YCExamBlankTableViewCell", cell.blankNameLb().text(), describe(cell, cell.blankDescLb(),
                                                                                  cell.blankDescImageView()), height);
        } else {
            YCExamGroupTableViewCell cell;
            cell.setContentWithDic(group);
            place(cell, height);
            line("YCExamGroupTableViewCell", cell.groupNameLb().text(), describe(cell, cell.groupDescLb(),
                                                                                  cell.groupDescImageView()), height);
        }
    }
    // Reduces a header's description to one of three forms. The container is tested first, because
    // when it is hidden the state of the label and image inside it no longer matters; after that a
    // visible label means text, and otherwise the picture is reported.
    static std::string describe(YCExamHeaderCell& cell, ui::Label& label, ui::ImageView& image)
    {
        // The two header classes name their description container differently, so the reuse
        // identifier decides which name to look up.
        if (cell.viewNamed(cell.reuseIdentifier() == "YCExamBlankTableViewCell" ? "blankDescView" : "groupDescView")
                ->isHidden())
            return "(no description)";
        if (!label.isHidden()) return "desc \"" + label.text() + "\"";
        return "picture " + pictureOf(image);
    }
    // The index counts from 1, as setContentWithDic expects, hence the minus one when the question
    // itself is fetched. The height and the content must be given the same number, or the title
    // measured would differ from the title shown.
    void question(const std::shared_ptr<YCExamGroupModel>& group, std::size_t index, long number)
    {
        auto cell = YCQuestionTableViewCell::loaded();
        const double height = YCQuestionTableViewCell::getCellHeightWithContent(group->chooseList[index - 1], number);
        cell->setContentWithDic(group, index, number);
        place(*cell, height);
        line("YCQuestionTableViewCell", cell->chooseTitleLabel().text(), "", height);
        // The inner table needs its own layout pass before its visible rows are asked for, since
        // those rows are what the loop walks.
        cell->questionTableView().layoutIfNeeded();
        for (ui::TableViewCell* row : cell->questionTableView().visibleCells()) {
            // Option heights are taken from the laid-out frames, so the dump records what the
            // inner table really gave each row, unlike the question's own height, which is the
            // computed one.
            const double rowHeight = row->frame().size.height;
            if (auto* text = dynamic_cast<YCQuestionChoiceTableViewCell*>(row))
                line("  YCQuestionChoiceTableViewCell", text->choiceLabel().text(), buttonPicture(text->chooseBtn()),
                     rowHeight);
            else if (auto* picture = dynamic_cast<YCQuestionPictureTableViewCell*>(row))
                line("  YCQuestionPictureTableViewCell", picture->numberLabel().text(),
                     pictureOf(picture->chooseImage()) + " " + buttonPicture(picture->chooseBtn()), rowHeight);
        }
    }
    // Creates no cell: it only records which class the title's length selects. The height of 0
    // makes line() leave out the "h=" part.
    void blankRow(const std::string& title)
    {
        line(YCBlankTitelShotTableViewCell::fitsTitle(title) ? "YCBlankTitelShotTableViewCell"
                                                             : "YCBlankTitelLongTableViewCell",
             title, "", 0);
    }
    // Joins the three lists without looking at the group's type, since an empty list adds nothing.
    // The fixed order keeps the dump stable.
    static std::vector<std::string> spokenTexts(const YCExamGroupModel& group)
    {
        std::vector<std::string> texts;
        for (const auto& item : group.repeatList) texts.push_back(item.repeatTitle);
        for (const auto& item : group.questionList) texts.push_back(item.questionTitle);
        for (const auto& item : group.topicList) texts.push_back(item.topicTitle);
        return texts;
    }
    // Writes two lines for each text, one for the selected and one for the unselected form of the
    // row. A hidden label prints as an empty string, so a leftover text in it can't pass for
    // something shown. Only the selected cell is laid out; the other line needs just its content
    // and computed height.
    void spoken(const std::string& text, ui::Size size)
    {
        YCVoiceSelectedTableViewCell selected;
        selected.setContentWithText(text);
        const double selectedHeight = YCVoiceSelectedTableViewCell::heightOfText(text, size);
        place(selected, selectedHeight);
        line("YCVoiceSelectedTableViewCell", selected.questionNameLabel().isHidden() ? "" : selected.questionNameLabel().text(),
             "picture " + pictureOf(selected.questionImage()), selectedHeight);
        YCVoiceUnselectedTableViewCell unselected;
        unselected.setContentWithText(text);
        line("YCVoiceUnselectedTableViewCell", unselected.questionLabel().isHidden() ? "" : unselected.questionLabel().text(),
             "picture " + pictureOf(unselected.questionUnImage()), YCVoiceUnselectedTableViewCell::heightOfText(text, size));
    }
    void line(const std::string& kind, std::string text, const std::string& extra, double height)
    {
        // Turns each line break into a backslash and an n, so one row stays one line of the golden
        // file. Searching again from the same position ends properly, because the inserted
        // characters contain no line break.
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) text.replace(at, 1, "\\n");
        out_ << kind << " \"" << text << "\"";
        if (!extra.empty()) out_ << " " << extra;
        if (height > 0) out_ << " h=" << height;
        out_ << "\n";
    }
    std::ostringstream out_;
};

class QuestionRowsTest : public testsupport::ScreenTest {
protected:
    // Changes both the current device, from which the dump takes its widths, and the device flag
    // kept by MPUtils, so that the two agree.
    static void useTablet()
    {
        ui::Device::use(ui::Device::tablet768x1024());
        MPUtils::storeDeviceModel(true);
    }
    static std::string dumpPapers()
    {
        RowDump dump;
        for (const auto& recipe : {paperfixtures::listeningPaper(), paperfixtures::spokenPaper()}) {
            // The count starts again at 0 for each paper and carries on across the groups within
            // it.
            long number = 0;
            const auto paper = unpacked(recipe);
            for (const auto& group : paper->groupList) {
                dump.group(group, number);
                // Groups without choice questions add 0. With groups of 5, 0 and 3 choice
                // questions, the numbers handed to the dump are 0, 5 and 5.
                number += static_cast<long>(group->chooseList.size());
            }
        }
        return dump.text();
    }
};

TEST_F(QuestionRowsTest, FixturePapersShowAsTheGoldenRowsOnPhoneAndTablet)
{
    // The phone half relies on the device the test starts with, so it has to be dumped before
    // useTablet() changes that device.
    std::string dump = "[phone 320x568]\n" + dumpPapers();
    useTablet();
    dump += "[tablet 768x1024]\n" + dumpPapers();
    const std::filesystem::path golden = std::filesystem::path(PARLORA_SOURCE_DIR) / "tests/exams/views/question-rows.golden";
    // The stream is a temporary that is flushed and closed at the end of this statement, so the
    // read below sees the new content. A run with the variable set therefore compares the dump
    // with itself.
    if (std::getenv("PARLORA_UPDATE_GOLDEN")) std::ofstream(golden) << dump;
    std::ifstream in(golden);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(dump, expected.str()) << "run with PARLORA_UPDATE_GOLDEN=1 to rewrite " << golden;
}

TEST_F(QuestionRowsTest, EmptyOptionsAreDroppedFromTheModelAndTheLettersFollowTheRest)
{
    // The empty option sits in the middle, so a letter taken from the original position would give
    // "C.y" instead of "B.y".
    auto group = choiceGroup({{"x", "", "y"}});
    auto cell = YCQuestionTableViewCell::loaded();
    const double height = YCQuestionTableViewCell::getCellHeightWithContent(group->chooseList[0], 0);
    cell->setContentWithDic(group, 1, 0);
    place(*cell, height);
    // The empty entry is gone from the shared group, not merely skipped on screen, so stored
    // answer letters and the options left in the model use the same positions.
    EXPECT_EQ(group->chooseList[0].chooseItemsArray, (std::vector<std::string>{"x", "y"}));
    std::vector<std::string> shown;
    for (ui::TableViewCell* row : cell->questionTableView().visibleCells())
        shown.push_back(static_cast<YCQuestionChoiceTableViewCell*>(row)->choiceLabel().text());
    EXPECT_EQ(shown, (std::vector<std::string>{"A.x", "B.y"}));
}

TEST_F(QuestionRowsTest, AQuestionWithOnlyEmptyOptionsShowsItsTitleAlone)
{
    auto group = choiceGroup({{"", "", ""}});
    const double title = YCQuestionTableViewCell::getHeight(std::string("1.Question 1"), 7);
    // Exact equality with the title's height shows that three empty options add nothing, not even
    // spacing.
    EXPECT_EQ(YCQuestionTableViewCell::getCellHeightWithContent(group->chooseList[0], 0), title);
    auto cell = YCQuestionTableViewCell::loaded();
    cell->setContentWithDic(group, 1, 0);
    place(*cell, title);
    EXPECT_EQ(cell->chooseTitleLabel().text(), "1.Question 1");
    EXPECT_EQ(cell->questionTableView().numberOfRows(0), 0);
}

TEST_F(QuestionRowsTest, NumberingRestartsOnlyWhenTheGroupSaysSo)
{
    struct Case {
        std::string isReStart;
        std::string title;
    };
    // The third question is shown with 5 questions before its group. With "1" the earlier ones are
    // ignored and the title starts with 3; otherwise it starts with 5 + 3 = 8. An empty flag
    // behaves like "0".
    for (const Case& c : {Case{"1", "3.Question 3"}, Case{"0", "8.Question 3"}, Case{"", "8.Question 3"}}) {
        auto group = choiceGroup({{"a"}, {"b"}, {"c"}}, c.isReStart);
        auto cell = YCQuestionTableViewCell::loaded();
        cell->setContentWithDic(group, 3, 5);
        EXPECT_EQ(cell->chooseTitleLabel().text(), c.title) << c.isReStart;
    }
}

TEST_F(QuestionRowsTest, PictureOptionsAreEightyTwoHighAndReadFromThePaperFolderOnly)
{
    // The returned model isn't needed. The call is here for its side effects: the pictures on disk
    // and the current exam id.
    unpacked(paperfixtures::listeningPaper());
    auto group = choiceGroup({{"1.png", "2.png"}});
    const double title = YCQuestionTableViewCell::getHeight(std::string("1.Question 1"), 7);
    // Two picture options add 2 * 82 = 164 to the title's height.
    EXPECT_EQ(YCQuestionTableViewCell::getCellHeightWithContent(group->chooseList[0], 0), title + 2 * 82);
    auto cell = YCQuestionTableViewCell::loaded();
    cell->setContentWithDic(group, 1, 0);
    place(*cell, title + 2 * 82);
    const auto rows = cell->questionTableView().visibleCells();
    // Stops the test if the rows are missing, since the loop below would otherwise check nothing
    // and pass.
    ASSERT_EQ(rows.size(), 2u);
    for (ui::TableViewCell* row : rows) {
        EXPECT_EQ(row->frame().size.height, 82);
        EXPECT_TRUE(static_cast<YCQuestionPictureTableViewCell*>(row)->chooseImage().image());
    }

    struct Case {
        std::string examId, name;
        bool found;
    };
    // Just the exact name of an existing picture under the plain exam id is found. Extra
    // characters before or after the name, a name that was not packed, a path inside either value
    // and an empty id all give no image. The path "../3101/1.png" is refused even though it leads
    // back to the same folder.
    for (const Case& c : {Case{"3101", "1.png", true}, Case{"3101", "x1.png", false}, Case{"3101", "1.png.txt", false},
                          Case{"3101", "../3101/1.png", false}, Case{"3101", "9.png", false},
                          Case{"../3101", "1.png", false}, Case{"", "1.png", false}}) {
        YCDataInfo::sharedDataInfo().currentExamId = c.examId;
        EXPECT_EQ(YCExamPictures::getImage(c.name).has_value(), c.found) << c.examId << " " << c.name;
    }
}

TEST_F(QuestionRowsTest, HeaderDescriptionsAndTheirPlacements)
{
    YCExamGroupModel group;
    group.groupName = "Part A";
    // A description made only of a break mark still counts as a description: it becomes a single
    // space and its view stays visible.
    group.groupDesc = "#br#";
    YCExamGroupTableViewCell withText;
    withText.setContentWithDic(group);
    EXPECT_EQ(withText.groupDescLb().text(), " ");
    EXPECT_FALSE(withText.groupDescView().isHidden());
    // The two priorities trade places with the description. The higher one wins, so 750 against
    // 250 picks the bottom constraint for a header with a description, and the empty case below
    // expects the reverse.
    EXPECT_EQ(withText.bottomLayoutConstraintPriority(), 750);
    EXPECT_EQ(withText.bottomViewLayoutConstraintPriority(), 250);
    group.groupDesc = "Listen#td#and#br#choose";
    // Fills the same cell a second time, so the new text also has to replace the earlier one. Both
    // marks, "#td#" and "#br#", turn into one space each.
    withText.setContentWithDic(group);
    EXPECT_EQ(withText.groupDescLb().text(), "Listen and choose");

    group.groupDesc = "";
    YCExamBlankTableViewCell empty;
    empty.setContentWithDic(group);
    EXPECT_TRUE(empty.blankDescView().isHidden());
    EXPECT_EQ(empty.bottomLayoutConstraintPriority(), 250);
    EXPECT_EQ(empty.bottomViewLayoutConstraintPriority(), 750);
    // With no description the header is exactly as tall as its name, which makes this value the
    // base for the picture case below.
    const double nameOnly = YCExamHeaderCell::heightForCellWithDic(group);
    EXPECT_EQ(nameOnly, YCExamHeaderCell::getHeight(std::string("Part A"), 7));
    group.groupDesc = "1.png";
    EXPECT_EQ(YCExamHeaderCell::heightForCellWithDic(group), nameOnly + 151);
}

TEST_F(QuestionRowsTest, TheDescriptionPictureIsRedrawnAtItsViewsSize)
{
    // The picture must be on disk and the exam id set before the cell is filled, because filling
    // the cell is what loads "1.png".
    unpacked(paperfixtures::listeningPaper());
    YCExamGroupModel group;
    group.groupName = "Choose";
    group.groupDesc = "1.png";
    YCExamGroupTableViewCell cell;
    cell.setContentWithDic(group);
    ASSERT_TRUE(cell.groupDescImageView().image());
    // The image is compared with the view's frame right after filling, with no layout pass in
    // between, so it has to be redrawn while the content is set.
    EXPECT_EQ(cell.groupDescImageView().image()->size, cell.groupDescImageView().frame().size);
    EXPECT_TRUE(cell.groupDescLb().isHidden());
    EXPECT_EQ(cell.groupDescImageView().contentMode(), ui::ContentMode::AspectFit);
}

TEST_F(QuestionRowsTest, SpokenRowsAndBlankRowsPickTheirHeightsAndClasses)
{
    const ui::Size size{300, 10000};
    // A picture name gives the fixed height of 160 in both forms, whatever the width. Text follows
    // its measured height, and the selected form adds 24 to it.
    EXPECT_EQ(YCVoiceSelectedTableViewCell::heightOfText("3.jpg", size), 160);
    EXPECT_EQ(YCVoiceUnselectedTableViewCell::heightOfText("3.jpg", size), 160);
    EXPECT_EQ(YCVoiceUnselectedTableViewCell::heightOfText("Why?", size), YCHeight::YCHeightWithSize("Why?", size));
    EXPECT_EQ(YCVoiceSelectedTableViewCell::heightOfText("Why?", size), YCHeight::YCHeightWithSize("Why?", size) + 24);
    // The limit is inclusive: "ten chars." has 10 characters and fits, while "eleven char" has 11
    // and doesn't. The Chinese title has 10 characters but takes 30 bytes in UTF-8, so counting
    // bytes would refuse it.
    EXPECT_TRUE(YCBlankTitelShotTableViewCell::fitsTitle("ten chars."));
    EXPECT_FALSE(YCBlankTitelShotTableViewCell::fitsTitle("eleven char"));
    EXPECT_TRUE(YCBlankTitelShotTableViewCell::fitsTitle("十个汉字十个汉字十个")) << "characters, not bytes";
}

// Keeps every report in the order it arrives as a pair of answer letter and question id, so a test
// can check both the latest report and how many there were.
struct AnswerLog : YCQuestionTableViewCellDelegate {
    void getAnswerWithAnswer(const std::string& answer, const std::string& titleId) override
    {
        answers.emplace_back(answer, titleId);
    }
    std::vector<std::pair<std::string, std::string>> answers;
};

// A long list of choice questions, as the player's table shows them.
class QuestionList : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit QuestionList(std::shared_ptr<YCExamGroupModel> group) : group(std::move(group)) {}
    void viewDidLoad() override
    {
        table = std::make_shared<ui::TableView>(view().bounds());
        // The class has to be registered before the table asks for rows, because cellForRow
        // dequeues by this identifier.
        table->registerCell(YCQuestionTableViewCell::kIdentifier, [] { return YCQuestionTableViewCell::loaded(); });
        // Works only while a shared_ptr owns the controller, so the list must be created with
        // make_shared. The pointers made below share that ownership and merely point at the
        // interface part of the same object, so no second owner is created.
        auto self = std::static_pointer_cast<QuestionList>(shared_from_this());
        table->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, this));
        table->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, this));
        view().addSubview(table);
    }
    int numberOfRows(ui::TableView&, int) override { return static_cast<int>(group->chooseList.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t, ui::IndexPath path) override
    {
        auto cell = std::static_pointer_cast<YCQuestionTableViewCell>(
            t.dequeueReusableCell(YCQuestionTableViewCell::kIdentifier, path));
        // A dequeued cell may still hold another question, so it is filled on every call. Table
        // rows count from 0 and questions from 1, hence the plus one.
        cell->setContentWithDic(group, std::size_t(path.row) + 1, 0);
        cell->delegate = log;
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath path) override
    {
        // Passes the same number, 0, as cellForRow does, so the height is measured for the very
        // title that gets shown.
        return YCQuestionTableViewCell::getCellHeightWithContent(group->chooseList[std::size_t(path.row)], 0);
    }
    std::shared_ptr<YCExamGroupModel> group;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<AnswerLog> log = std::make_shared<AnswerLog>();
};

TEST_F(QuestionRowsTest, TappingAnOptionStoresReportsAndMovesTheMark)
{
    auto list = std::make_shared<QuestionList>(choiceGroup({{"red", "blue", "green", "black"}}));
    driver().showInNavigation(list);
    auto* question = static_cast<YCQuestionTableViewCell*>(list->table->cellForRow({0, 0}));
    ASSERT_TRUE(question);
    // Index paths are section and then row, so {0, 2} is the third option, whose letter is "C".
    auto* third = static_cast<YCQuestionChoiceTableViewCell*>(question->questionTableView().cellForRow({0, 2}));
    ASSERT_TRUE(driver().tap(third->chooseBtn()));
    // One tap has to reach three places: the group's model, the cell's own answer and the
    // delegate. The model matters most for reuse, since a cell is filled from it again after
    // scrolling.
    EXPECT_EQ(list->group->chooseList[0].isSelectItem, "C");
    EXPECT_EQ(question->selectedAnswer(), "C");
    EXPECT_EQ(list->log->answers, (std::vector<std::pair<std::string, std::string>>{{"C", "q1"}}));
    std::vector<std::string> marks;
    for (int row = 0; row < 4; ++row)
        marks.push_back(buttonPicture(
            static_cast<YCQuestionChoiceTableViewCell*>(question->questionTableView().cellForRow({0, row}))->chooseBtn()));
    // The picture named "unselect" is the one a chosen option carries; "yc_option_normal" marks
    // the rest.
    EXPECT_EQ(marks, (std::vector<std::string>{"yc_option_normal", "yc_option_normal", "unselect", "yc_option_normal"}));

    // A second tap on another option checks that the mark moves: the new letter is reported and
    // the third option goes back to the normal picture.
    auto* first = static_cast<YCQuestionChoiceTableViewCell*>(question->questionTableView().cellForRow({0, 0}));
    ASSERT_TRUE(driver().tap(first->chooseBtn()));
    EXPECT_EQ(list->log->answers.back(), (std::pair<std::string, std::string>{"A", "q1"}));
    EXPECT_EQ(buttonPicture(static_cast<YCQuestionChoiceTableViewCell*>(
                  question->questionTableView().cellForRow({0, 2}))->chooseBtn()),
              "yc_option_normal");
}

TEST_F(QuestionRowsTest, ARowFilledWithAnotherQuestionDropsTheOldMark)
{
    auto group = choiceGroup({{"one", "two", "three"}, {"uno", "dos", "tres"}});
    group->chooseList[0].isSelectItem = "C";
    auto cell = YCQuestionTableViewCell::loaded();
    // One height serves both questions, because each has a one-line title and three options.
    const double height = YCQuestionTableViewCell::getCellHeightWithContent(group->chooseList[0], 0);
    for (std::size_t index : {1, 2}) {
        cell->setContentWithDic(group, index, 0);
        place(*cell, height);
        cell->questionTableView().layoutIfNeeded();
        std::vector<std::string> marks;
        for (int row = 0; row < 3; ++row)
            marks.push_back(buttonPicture(
                static_cast<YCQuestionChoiceTableViewCell*>(cell->questionTableView().cellForRow({0, row}))->chooseBtn()));
        // The same cell shows question 1, answered "C", and then question 2, which has no answer.
        // A mark left over from the first fill would show on the third option in the second round.
        const std::string third = index == 1 ? "unselect" : "yc_option_normal";
        EXPECT_EQ(marks, (std::vector<std::string>{"yc_option_normal", "yc_option_normal", third})) << index;
    }
}

TEST_F(QuestionRowsTest, ReusedOptionRowsShowOnlyTheirOwnQuestionsMark)
{
    std::vector<std::vector<std::string>> options(40, {"one", "two", "three"});
    auto group = choiceGroup(options);
    // The five choices repeat over the 40 questions, eight times in all, and neighbouring
    // questions always differ. A cell that moves on to the next question with its old mark
    // therefore shows up as an error.
    const char* const choices[] = {"A", "", "C", "B", ""};
    for (std::size_t i = 0; i < group->chooseList.size(); ++i) group->chooseList[i].isSelectItem = choices[i % 5];
    auto list = std::make_shared<QuestionList>(group);
    driver().showInNavigation(list);
    // Compares every visible option with the model. The question is found through the cell's
    // current index path, because after reuse a cell's place on screen says nothing about which
    // question it holds.
    auto check = [&] {
        int seen = 0;
        for (ui::TableViewCell* cell : list->table->visibleCells()) {
            auto* question = static_cast<YCQuestionTableViewCell*>(cell);
            const auto path = list->table->indexPathForCell(*cell);
            const std::string chosen = group->chooseList[std::size_t(path->row)].isSelectItem;
            question->questionTableView().layoutIfNeeded();
            for (int row = 0; row < 3; ++row) {
                auto* option = static_cast<YCQuestionChoiceTableViewCell*>(question->questionTableView().cellForRow({0, row}));
                // A failed assertion here leaves only the lambda, so the test goes on to its next
                // scroll position.
                ASSERT_TRUE(option);
                // An unanswered question holds an empty string, which equals no letter, so all
                // three of its options are expected to be unmarked.
                const bool marked = chosen == YCOptionMark::letterAt(std::size_t(row));
                EXPECT_EQ(buttonPicture(option->chooseBtn()), marked ? "unselect" : "yc_option_normal")
                    << "question " << path->row + 1 << " option " << row;
                ++seen;
            }
        }
        // Without this, a table showing no rows at all would pass.
        EXPECT_GT(seen, 0);
    };
    check();
    // The furthest offset at which the table is still filled to its lower edge.
    const double bottom = list->table->contentSize().height - list->table->bounds().size.height;
    // Goes down in two steps and back up in two, so cells are reused in both directions. The
    // layout pass after each move brings in the rows for the new offset before they are checked.
    for (double y : {bottom / 3, bottom, bottom / 2, 0.0}) {
        list->table->setContentOffset({0, y});
        list->table->layoutIfNeeded();
        check();
    }
}

}  // namespace question_rows_test
} // namespace examstest
