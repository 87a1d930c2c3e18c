// The option and blank rows of a paper on a phone and on a tablet: the button, the letter and the text or
// picture stay inside the row and clear of each other, the measured height holds the wrapped text as it is
// painted, and a tablet shows the larger button picture, a taller picture row and blanks in its larger type.
#include "exams/paper/YCExamGroupModel.h"
#include "exams/rows/YCBlankTitelLongTableViewCell.h"
#include "exams/rows/YCBlankTitelShotTableViewCell.h"
#include "exams/rows/YCQuestionChoiceTableViewCell.h"
#include "exams/rows/YCQuestionPictureTableViewCell.h"
#include "exams/rows/YCQuestionTableViewCell.h"
#include "exams/views/MPUtils.h"
#include "platform/ui/Device.h"
#include "platform/ui/TextMetrics.h"
#include "support/ScreenTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace examstest {
namespace tablet_question_rows_test {

// A long option paired with the short "Red", so one paper has rows of different text lengths and
// the measured height is tried on both.
const std::string kLongOption = "The boy in the red coat is standing next to the tall tree by the river and waving.";

// Builds a group with a single question, which is all the tests below need. The option strings
// alone decide which class of row the tests expect: plain words give text rows, names such as
// "1.png" give picture rows.
std::shared_ptr<YCExamGroupModel> groupOf(std::vector<std::string> options)
{
    auto group = std::make_shared<YCExamGroupModel>();
    group->groupId = "9";
    group->groupType = "1";
    YCExamChooseModel question;
    question.chooseId = "q1";
    question.chooseTitle = "Which one?";
    question.chooseItemsArray = std::move(options);
    group->chooseList.push_back(question);
    return group;
}

// The option rows of the group's question, laid out in a question row of its own height at the screen's width.
std::vector<ui::TableViewCell*> optionRows(const std::shared_ptr<YCQuestionTableViewCell>& cell,
                                           const std::shared_ptr<YCExamGroupModel>& group)
{
    // The height is asked for from the model before the cell is filled, so the layout that follows
    // has to fit a height worked out without it.
    const double height = YCQuestionTableViewCell::getCellHeightWithContent(group->chooseList[0], 0);
    cell->setContentWithDic(group, 1, 0);
    // The width comes from the current device, so use() must have run before this helper is
    // called.
    cell->setFrame({0, 0, ui::Device::current().screenSize().width, height});
    // The order matters: the outer cell's layout settles the frame of the inner table, and the
    // table's own layout then places the rows that visibleCells() returns. Those are plain
    // pointers, so the caller has to keep the cell alive while it uses them.
    cell->layoutIfNeeded();
    cell->questionTableView().layoutIfNeeded();
    return cell->questionTableView().visibleCells();
}

// Compares the frame with a row that starts at 0,0, so it is meant for direct subviews of the
// content view. Touching an edge passes: a part at x 10 that is 310 wide ends at 320 and fits a
// 320-point row. Each edge is its own expectation, so one run reports all that fail.
void expectInside(const ui::View& part, ui::Size row, const std::string& what)
{
    const ui::Rect frame = part.frame();
    EXPECT_GE(frame.origin.x, 0) << what;
    EXPECT_GE(frame.origin.y, 0) << what;
    EXPECT_LE(frame.origin.x + frame.size.width, row.width) << what;
    EXPECT_LE(frame.origin.y + frame.size.height, row.height) << what;
}

class TabletQuestionRowsTest : public testsupport::ScreenTest {
protected:
    // Sets both the device, which gives the screen size, and the stored model, which MPUtils reads
    // as the tablet flag. The two have to agree, and both have to be set before cells are made or
    // heights asked for.
    static void use(bool tablet)
    {
        ui::Device::use(tablet ? ui::Device::tablet768x1024() : ui::Device::phone320x568());
        MPUtils::storeDeviceModel(tablet);
    }
};

TEST_F(TabletQuestionRowsTest, TextOptionsKeepButtonAndWrappedTextInsideTheirRow)
{
    for (const bool tablet : {false, true}) {
        use(tablet);
        const std::string device = tablet ? "tablet" : "phone";
        auto cell = YCQuestionTableViewCell::loaded();
        const auto rows = optionRows(cell, groupOf({"Red", kLongOption}));
        ASSERT_EQ(rows.size(), 2u) << device;
        for (ui::TableViewCell* row : rows) {
            // The cast is unchecked and relies on plain-text options giving this class of row;
            // another class here would be undefined behaviour, not a failed expectation.
            auto& option = *static_cast<YCQuestionChoiceTableViewCell*>(row);
            const ui::Size size = option.contentView().bounds().size;
            const ui::Rect button = option.chooseBtn().frame(), text = option.choiceLabel().frame();
            expectInside(option.chooseBtn(), size, device + " button");
            expectInside(option.choiceLabel(), size, device + " text");
            EXPECT_GE(text.origin.x, button.origin.x + button.size.width) << device << ": the text clears the button";
            // The row was measured for the text as the label paints it: nothing of it is cut.
            const double painted = ui::TextMetrics().heightAtWidth(*option.choiceLabel().attributedText(),
                                                                   option.choiceLabel().font(), text.size.width);
            // The text is measured again at the width the label really got, so a row height worked
            // out for a wider label shows up here as painted text taller than the row.
            EXPECT_LE(painted, size.height) << device << ": " << option.choiceLabel().text();
            EXPECT_EQ(button.size.width, tablet ? 36 : 28) << device << ": the button picture's own size";
        }
    }
}

TEST_F(TabletQuestionRowsTest, PictureOptionsAreTallerAndWiderOnATablet)
{
    // Filled by the phone pass and read by the tablet pass, so the phone has to come first in the
    // loop. With the order turned round, the tablet's picture would be compared with 0 and pass at
    // any size.
    double phonePicture = 0;
    for (const bool tablet : {false, true}) {
        use(tablet);
        const std::string device = tablet ? "tablet" : "phone";
        auto cell = YCQuestionTableViewCell::loaded();
        const auto rows = optionRows(cell, groupOf({"1.png", "2.png"}));
        ASSERT_EQ(rows.size(), 2u) << device;
        auto& option = *static_cast<YCQuestionPictureTableViewCell*>(rows.front());
        const ui::Size size = option.contentView().bounds().size;
        EXPECT_EQ(size.height, YCQuestionPictureTableViewCell::rowHeight()) << device;
        // The casts give the three parts one pointer type, which the braced list needs; describe()
        // then tells in a failure which part left the row.
        for (const ui::View* part : {static_cast<ui::View*>(&option.chooseBtn()), static_cast<ui::View*>(&option.numberLabel()),
                                     static_cast<ui::View*>(&option.chooseImage())})
            expectInside(*part, size, device + " " + part->describe());
        EXPECT_GE(option.numberLabel().frame().origin.x,
                  option.chooseBtn().frame().origin.x + option.chooseBtn().frame().size.width) << device;
        EXPECT_GE(option.chooseImage().frame().origin.x,
                  option.numberLabel().frame().origin.x + option.numberLabel().frame().size.width) << device;
        const ui::Size picture = option.chooseImage().frame().size;
        if (!tablet) {
            EXPECT_EQ(size.height, 82);
            phonePicture = picture.width * picture.height;
        } else {
            // Areas are compared, not sides: a picture 1.5 times as wide and 1.5 times as tall has
            // 2.25 times the area and passes.
            EXPECT_GE(picture.width * picture.height, 2 * phonePicture) << "a tablet's picture is not phone-sized";
        }
    }
}

TEST_F(TabletQuestionRowsTest, BlankRowsSetTitleAndAnswerInTheTabletsTypeOnTallerRows)
{
    // Gives the two blank cells, whose accessors have different names, one shape for the loop. The
    // label and field pointers belong to the cell, which the shared pointer keeps alive.
    struct Blank {
        std::shared_ptr<ui::TableViewCell> cell;
        ui::Label* title;
        ui::TextField* answer;
        double height;
    };
    for (const bool tablet : {false, true}) {
        use(tablet);
        const std::string device = tablet ? "tablet" : "phone";
        // Made anew in each pass, after use(), so that cells and row heights belong to the device
        // under test.
        auto shortRow = std::make_shared<YCBlankTitelShotTableViewCell>();
        auto longRow = std::make_shared<YCBlankTitelLongTableViewCell>();
        for (const Blank& blank : {Blank{shortRow, &shortRow->blankNumberLabel(), &shortRow->blankAnswerTextField(),
                                         YCBlankTitelShotTableViewCell::rowHeight()},
                                   Blank{longRow, &longRow->blankTitelLabel(), &longRow->blankAnsweTextField(),
                                         YCBlankTitelLongTableViewCell::rowHeight()}}) {
            // No table lays these rows out, so the test itself gives each one the screen's width
            // and the height its class reports.
            blank.cell->setFrame({0, 0, ui::Device::current().screenSize().width, blank.height});
            blank.cell->layoutIfNeeded();
            const ui::Size size = blank.cell->contentView().bounds().size;
            expectInside(*blank.title, size, device + " blank title");
            expectInside(*blank.answer, size, device + " blank answer");
            EXPECT_EQ(blank.title->font().size, tablet ? 20 : 17) << device;
            EXPECT_EQ(blank.answer->font.size, tablet ? 20 : 17) << device;
            // The answer field holds a line of its own type.
            EXPECT_GE(blank.answer->frame().size.height, blank.answer->font.size * 1.5) << device;
        }
    }
}

} // namespace tablet_question_rows_test
} // namespace examstest
