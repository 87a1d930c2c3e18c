// The timed tests' views painted by the host: the choice rows of the listening paper, a group header with its
// description picture, a "finish" alert and a ring at 0.6 show ink where their texts, pictures and arcs stand,
// and every picture they ask for exists.
#include "exams/PaperFixtures.h"
#include "exams/YCDataInfo.h"
#include "exams/paper/PaperPackage.h"
#include "exams/paper/YCResourceXMLParser.h"
#include "exams/rows/YCExamGroupTableViewCell.h"
#include "exams/rows/YCQuestionChoiceTableViewCell.h"
#include "exams/rows/YCQuestionPictureTableViewCell.h"
#include "exams/rows/YCQuestionTableViewCell.h"
#include "exams/views/RingImageProgressView.h"
#include "exams/views/YCAlertView.h"
#include "host/qt/QtFontMetrics.h"
#include "host/qt/QtImageCodec.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/ViewController.h"
#include "support/HostScreenRendering.h"
#include "support/ScreenTest.h"

#include <gtest/gtest.h>

namespace hosttest {
namespace test_views_paint_test {

// Sets up the Qt fonts and picture codec, a white root view and a parsed listening paper for each
// test. Tests put cells or rings on the root or show an alert over a screen, call render(), and
// only then measure ink inside the views' own rectangles.
class TestViewsPaintTest : public testsupport::ScreenTest {
protected:
    TestViewsPaintTest()
    {
        testsupport::renderScreen(); // makes the Qt application before the host's metrics are installed
        ui::FontMetrics::install(std::make_shared<qthost::QtFontMetrics>());
        ui::ImageCodec::install(std::make_shared<qthost::QtImageCodec>());
        root = ui::make<ui::View>(ui::Device::current().screenBounds());
        root->setBackgroundColor(ui::Color::whiteColor());
        driver().window().addSubview(root);
        const auto documents = fnd::StorageFolders::documents();
        // The paper passes through the disk: it is written as a zip, unpacked into its folder and
        // parsed from the exam.xml found there. Each step reads what the one before it left, so
        // the order is fixed. The id "3101" names the zip, the folder and the current exam, and
        // has to change in all of these places together.
        paperfixtures::writePaper(paperfixtures::listeningPaper(), PaperPackage::zipPath(documents, "3101"));
        // unpack() hands back an optional, and an empty one is taken as success here.
        EXPECT_FALSE(PaperPackage::unpack(documents, "3101").has_value());
        YCDataInfo::sharedDataInfo().currentExamId = "3101";
        paper = YCResourceXMLParser::parserExamXmlWitPath(PaperPackage::folderPath(documents, "3101") / "exam.xml");
    }
    ~TestViewsPaintTest() override
    {
        ui::FontMetrics::install(nullptr);
        ui::ImageCodec::install(nullptr);
    }
    QImage render()
    {
        // Settling first finishes any layout the test asked for, so the rectangles measured after
        // render() match what was painted.
        driver().settle();
        return testsupport::renderScreen(2);
    }
    // Pixels inside `r` (window points) darker than `below`.
    static int ink(const QImage& img, ui::Rect r, int below = 160)
    {
        int count = 0;
        // The rectangle is cut to the image, so a view partly off the screen is counted only where
        // it shows: a bottom edge at 600 points would be pixel 1200 and stops at 1136 in an image
        // that high. A view wholly outside counts 0.
        for (int y = std::max(0, int(r.minY() * 2)); y < std::min(img.height(), int(r.maxY() * 2)); ++y)
            for (int x = std::max(0, int(r.minX() * 2)); x < std::min(img.width(), int(r.maxX() * 2)); ++x)
                if (qGray(img.pixel(x, y)) < below) ++count;
        return count;
    }
    // A null target converts to window coordinates, the ones ink() expects.
    static ui::Rect inWindow(const ui::View& view) { return view.convertRectTo(view.bounds(), nullptr); }

    std::shared_ptr<ui::View> root;
    std::shared_ptr<YCExamModel> paper;
};

TEST_F(TestViewsPaintTest, ChoiceRowsShowTheirTitlesOptionsAndPictures)
{
    auto choose = paper->groupList.at(0);
    double top = 0;
    std::vector<std::shared_ptr<YCQuestionTableViewCell>> questions;
    // The cells number questions from 1 while chooseList counts from 0, hence the `index - 1` for
    // the height.
    for (std::size_t index = 1; index <= choose->chooseList.size(); ++index) {
        auto cell = YCQuestionTableViewCell::loaded();
        const double height = YCQuestionTableViewCell::getCellHeightWithContent(choose->chooseList[index - 1], 0);
        cell->setContentWithDic(choose, index, 0);
        cell->setFrame({0, top, 320, height});
        root->addSubview(cell);
        // The cell is laid out before the table inside it, so the table makes its rows for the
        // size the cell has given it.
        cell->layoutIfNeeded();
        cell->questionTableView().layoutIfNeeded();
        questions.push_back(cell);
        top += height;
    }
    // The choice goes into the model after the cells were filled, so the second question is filled
    // again to take it up: list index 1 is question number 2.
    choose->chooseList[1].isSelectItem = "B";
    questions[1]->setContentWithDic(choose, 2, 0);
    const QImage image = render();
    for (const auto& question : questions) {
        EXPECT_GT(ink(image, inWindow(question->chooseTitleLabel())), 20) << question->chooseTitleLabel().text();
        // A question's table mixes kinds of rows, told apart by their type. Rows of another kind,
        // and picture rows that hold no image, are passed over.
        for (ui::TableViewCell* row : question->questionTableView().visibleCells()) {
            if (auto* text = dynamic_cast<YCQuestionChoiceTableViewCell*>(row)) {
                EXPECT_GT(ink(image, inWindow(text->choiceLabel())), 10) << text->choiceLabel().text();
                // The limit is raised from 160 to 235 so that a button drawn in pale greys still
                // counts as ink.
                EXPECT_GT(ink(image, inWindow(text->chooseBtn()), 235), 10) << "the option's button";
            } else if (auto* picture = dynamic_cast<YCQuestionPictureTableViewCell*>(row); picture &&
                                                                                        picture->chooseImage().image()) {
                EXPECT_GT(ink(image, inWindow(picture->chooseImage())), 100) << "the paper's picture";
            }
        }
    }
    EXPECT_EQ(missingPictures(), std::vector<std::string>{});
}

TEST_F(TestViewsPaintTest, AGroupHeaderShowsItsChineseNameAndItsDescriptionPicture)
{
    // A copy, so the new name does not change the group held by the paper.
    YCExamGroupModel group = *paper->groupList.at(0);
    group.groupName = "一、听录音，选择正确的图片";
    YCExamGroupTableViewCell* header = nullptr;
    auto cell = std::make_shared<YCExamGroupTableViewCell>();
    header = cell.get();
    // The height is worked out from the group after its name was replaced, so the header has room
    // for the text it will show.
    const double height = YCExamHeaderCell::heightForCellWithDic(group);
    cell->setFrame({0, 0, 320, height});
    root->addSubview(cell);
    cell->setContentWithDic(group);
    const QImage image = render();
    EXPECT_GT(ink(image, inWindow(header->groupNameLb())), 100);
    // Red counts as ink although it is a bright colour: qGray of pure red is 255 × 11 / 32, about
    // 87, which is below 160.
    EXPECT_GT(ink(image, inWindow(header->groupDescImageView())), 500) << "the red description picture";
    EXPECT_EQ(missingPictures(), std::vector<std::string>{});
}

TEST_F(TestViewsPaintTest, AFinishAlertShowsItsTextsAndStackedButtons)
{
    auto screen = std::make_shared<ui::ViewController>();
    driver().showInNavigation(screen);
    auto alert = YCAlertView::initWithTitle(std::string("提示"), std::string("考试结束，是否上传答案？"), "finish", {},
                                            {"立即上传", "稍后上传"});
    alert->show();
    // Half a second passes on the driver's clock before painting, which gives the alert time to
    // appear.
    driver().advance(0.5);
    const QImage image = render();
    EXPECT_GT(ink(image, inWindow(*alert->titleLabel())), 30);
    EXPECT_GT(ink(image, inWindow(*alert->messageLabel())), 50);
    // Each button is measured in its own rectangle, so one blank button in the stack is enough to
    // fail.
    for (const auto& button : alert->buttonArray()) EXPECT_GT(ink(image, inWindow(*button)), 30) << button->title(0);
    EXPECT_EQ(missingPictures(), std::vector<std::string>{});
}

TEST_F(TestViewsPaintTest, ARingAtSixTenthsDrawsItsArcFromTheTopClockwise)
{
    auto ring = std::make_shared<RingImageProgressView>(ui::Rect{60, 100, 200, 200});
    // This blue has a grey of about 83, dark enough for ink() to count it.
    ring->progressColor = ui::Color::hex("#0066d0");
    ring->setProgressBorderThickness(16);
    root->addSubview(ring);
    ring->show();
    // 0.6 of a turn is 216 degrees from the top: past three o'clock (90) and six (180), short of
    // nine (270).
    ring->setProgress(0.6f);
    driver().advance(0.5);
    const QImage image = render();
    // The arc runs inside the picture's edge (radius 50 − 4): through three o'clock and six o'clock, not nine.
    EXPECT_GT(ink(image, {60 + 100 + 42, 100 + 95, 8, 10}), 10) << "three o'clock";
    // The ring's centre is (160, 200) and its band lies 42 to 50 points from it, so this box
    // covers y 242 to 250, straight below the centre.
    EXPECT_GT(ink(image, {60 + 95, 100 + 100 + 42, 10, 8}), 10) << "six o'clock";
    EXPECT_EQ(ink(image, {60 + 100 - 50, 100 + 96, 6, 8}), 0) << "nine o'clock stays clear";
    EXPECT_EQ(missingPictures(), std::vector<std::string>{});
}

}  // namespace test_views_paint_test
} // namespace hosttest
