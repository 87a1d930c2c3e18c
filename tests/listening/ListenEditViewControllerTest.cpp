// The organiser of the listening materials, opened from the player's menu: ticks, stick to top, delete with
// the registry, the files and the exam book's copies, the one-second hint when nothing is ticked, back.
#include "ListeningScreenTest.h"

#include "listening/ListenEditCell.h"
#include "listening/ListenEditViewController.h"
#include "listening/ListenExerciseController.h"
#include "listening/MHPopMenu.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Slider.h"
#include "support/TableDriver.h"

namespace listeningtest {
namespace listen_edit_view_controller_test {

// Fixture with four downloaded materials that belong to one exam book. showList() has to run
// before openOrganiser(), which reaches the organiser through the list's menu and its navigation
// stack. The helpers then tick rows and read the resulting order from the shared registry.
class OrganiserScreenTest : public ListeningScreenTest {
protected:
    OrganiserScreenTest()
    {
        book->lessons = {material(kBookId, 1, "Lily's day"), material(kBookId, 2, "Tom's cat"),
                         material(kBookId, 3, "At the zoo"), material(kBookId, 4, "My family")};
        for (const auto& copy : book->lessons) copy->status = Lesson::kStatusReady;
        DataSource::sharedDataSource()->userExamBooks = {book};
        // The date is raised before it is used, so lessons 1 to 4 get 20, 30, 40 and 50. Oldest
        // first is therefore 1, 2, 3, 4.
        double date = 10;
        for (const auto& copy : book->lessons)
            addMaterial(kBookId, copy->lessonId, copy->lessonName, 9.0)->loadedDate = fnd::Date{date += 10};
    }

    // Each call replaces both the list and its navigation stack, so a test may call it again to
    // start over.
    void showList()
    {
        list = std::make_shared<ListenExerciseController>();
        navigation = driver().showInNavigation(list);
    }
    // The organiser through the player's menu row "整理".
    std::shared_ptr<ListenEditViewController> openOrganiser()
    {
        list->popMenuClick();
        driver().settle();
        auto* menu = driver().find<MHPopMenu>();
        if (!menu || !driver().tap(menu->row(1))) return nullptr;
        // The menu reports the chosen row after its close delay, so the organiser is not pushed
        // until the clock has passed it. If another screen is on top, the cast below gives null
        // and the caller's ASSERT catches it.
        driver().advance(MHPopMenu::kCloseDelay + 0.5);
        return std::dynamic_pointer_cast<ListenEditViewController>(navigation->viewControllers().back());
    }
    bool tick(ui::TableView& table, int row) { return testsupport::TableDriver(driver()).selectRow(table, {0, row}); }
    // A cell of another type, or one without an image, yields a readable text, so a failed
    // comparison prints it instead of dereferencing null.
    static std::string boxOf(ui::TableView& table, int row)
    {
        auto* cell = dynamic_cast<ListenEditCell*>(table.cellForRow({0, row}));
        return cell && cell->iconView().image() ? cell->iconView().image()->name : "<no box>";
    }
    // Reads the shared registry rather than the table, so it can also be asked after the organiser
    // has gone.
    static std::vector<std::int64_t> order()
    {
        std::vector<std::int64_t> ids;
        for (const auto& lesson : DataSource::sharedDataSource()->ExamLessonsArray) ids.push_back(lesson->lessonId);
        return ids;
    }
    bool listIsOnTop() const { return navigation->topViewController() == list.get(); }

    std::shared_ptr<Book> book = makeBook();
    std::shared_ptr<ListenExerciseController> list;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(OrganiserScreenTest, StickingBWhileAIsStuckGivesBThenAThenTheRestOldestFirst)
{
    // A reference, not a copy: the later checks through materials[0] see the array as sticking has
    // rearranged it.
    auto& materials = DataSource::sharedDataSource()->ExamLessonsArray;
    std::swap(materials[0], materials[1]);  // out of date order: the rest is sorted again
    materials[2]->isStick = true;           // A: "At the zoo"
    showList();
    auto organiser = openOrganiser();
    ASSERT_NE(organiser, nullptr);
    EXPECT_EQ(organiser->title(), "整理");
    // Lesson 4 is in row 3 whether the table shows the array as it stands (2, 1, 3, 4) or with the
    // stuck one first and the rest by date (3, 1, 2, 4).
    ASSERT_TRUE(tick(organiser->tableView(), 3));  // B: "My family"
    EXPECT_EQ(boxOf(organiser->tableView(), 3), "checkbox_selected");
    EXPECT_EQ(boxOf(organiser->tableView(), 0), "checkbox_normal");
    ASSERT_TRUE(driver().tap(organiser->stickBtn()));
    driver().advance(0.5);
    // 4 was stuck last and comes first, 3 was stuck before it, and 1 and 2 follow by their dates
    // 20 and 30.
    EXPECT_EQ(order(), (std::vector<std::int64_t>{4, 3, 1, 2}));
    EXPECT_TRUE(listIsOnTop());
    // The tick is dropped once the action is done, while the stuck mark stays on both materials.
    EXPECT_FALSE(materials[0]->isSelected);
    EXPECT_TRUE(materials[0]->isStick && materials[1]->isStick);
    EXPECT_FALSE(list->tableView().isHidden());
    DataSource::sharedDataSource()->reLoginReSetListenExam();
    EXPECT_EQ(order(), (std::vector<std::int64_t>{4, 3, 1, 2})) << "stored at once";
}

TEST_F(OrganiserScreenTest, DeletingTheCurrentMaterialStopsItRemovesItsFileAndIsSavedAtOnce)
{
    showList();
    ASSERT_TRUE(testsupport::TableDriver(driver()).selectRow(list->tableView(), {0, 1}));
    // Makes sure lesson 2 is the current material; without it the checks below that the player has
    // stopped would hold for the wrong reason. The name ends in the lesson id.
    ASSERT_EQ(AVAudioTool::sharedAudio().playingMusicFileName(), "12_2");
    auto organiser = openOrganiser();
    ASSERT_NE(organiser, nullptr);
    EXPECT_EQ(organiser->tableView().numberOfRows(0), 4);
    auto* current = dynamic_cast<ListenEditCell*>(organiser->tableView().cellForRow({0, 1}));
    ASSERT_NE(current, nullptr);
    // The material being played is set off by its text colour in the organiser too.
    EXPECT_EQ(current->contentLable().textColor(), ui::Color::rgb(57, 135, 201));
    ASSERT_TRUE(tick(organiser->tableView(), 1));
    ASSERT_TRUE(tick(organiser->tableView(), 2));
    ASSERT_TRUE(driver().tap(organiser->deleteBtn()));
    driver().advance(0.5);
    // The count is still readable after the pop because the local shared_ptr keeps the organiser
    // alive.
    EXPECT_EQ(organiser->selectedCount(), 2u);
    EXPECT_TRUE(listIsOnTop());
    EXPECT_FALSE(fs::exists(mp3Of(kBookId, 2)));
    EXPECT_FALSE(fs::exists(mp3Of(kBookId, 3)));
    EXPECT_TRUE(fs::exists(mp3Of(kBookId, 1)));
    EXPECT_EQ(AVAudioTool::sharedAudio().playingMusicFileName(), "");
    EXPECT_EQ(AVAudioTool::sharedAudio().currentAudioPlayer(), nullptr);
    EXPECT_EQ(list->lessonLabel().text(), "") << "the player shows no material";
    EXPECT_FALSE(list->playOrPauseBtn().isEnabled());
    EXPECT_FALSE(list->slider().isEnabled());
    // Lessons 2 and 3 are gone from the four. Their copies in the exam book stay, with the status
    // turned from ready to missing.
    EXPECT_EQ(list->tableView().numberOfRows(0), 2);
    EXPECT_EQ(book->lessons[1]->status, Lesson::kStatusMissing) << "the exam book offers it again";
    EXPECT_EQ(book->lessons[2]->status, Lesson::kStatusMissing);
    EXPECT_EQ(book->lessons[0]->status, Lesson::kStatusReady);
    DataSource::sharedDataSource()->reLoginReSetListenExam();
    EXPECT_EQ(order(), (std::vector<std::int64_t>{1, 4})) << "stored at once";
}

TEST_F(OrganiserScreenTest, DeletingAnotherMaterialOfTheSameNameLeavesThePlayerAlone)
{
    // It shares the name but neither the book id nor the lesson id, so a deletion that matched by
    // name would also hit the playing lesson 1.
    addMaterial(-3, 0, "Lily's day", 5.0);  // from a link, named like the exam book's first material
    showList();
    ASSERT_TRUE(testsupport::TableDriver(driver()).selectRow(list->tableView(), {0, 0}));
    auto organiser = openOrganiser();
    ASSERT_NE(organiser, nullptr);
    // The added material is the fifth one, hence row 4.
    ASSERT_TRUE(tick(organiser->tableView(), 4));
    ASSERT_TRUE(driver().tap(organiser->deleteBtn()));
    driver().advance(0.5);
    EXPECT_FALSE(fs::exists(mp3Of(-3, 0)));
    EXPECT_TRUE(fs::exists(mp3Of(kBookId, 1)));
    EXPECT_EQ(AVAudioTool::sharedAudio().playingMusicFileName(), "12_1");
    EXPECT_NE(AVAudioTool::sharedAudio().currentAudioPlayer(), nullptr);
    EXPECT_EQ(list->lessonLabel().text(), "Lily's day");
    EXPECT_TRUE(list->playOrPauseBtn().isEnabled());
    // The deleted material has no copy in this book, so no status may change.
    for (const auto& copy : book->lessons) EXPECT_EQ(copy->status, Lesson::kStatusReady);
}

TEST_F(OrganiserScreenTest, NothingTickedShowsTheHintForOneSecondAndStays)
{
    // Both buttons have to refuse in the same way; each pass gets a fresh list and organiser.
    for (const char* action : {"删除", "置顶"}) {
        showList();
        auto organiser = openOrganiser();
        ASSERT_NE(organiser, nullptr);
        ASSERT_TRUE(driver().tap(action)) << action;
        ASSERT_NE(driver().hud(), nullptr) << action;
        EXPECT_EQ(driver().hud()->labelText(), ListenEditViewController::kNothingTicked);
        EXPECT_EQ(navigation->topViewController(), organiser.get());
        // 0.9 s is just short of the hint's second, and the further 0.5 s brings the clock to 1.4
        // s, past it.
        driver().advance(0.9);
        EXPECT_NE(driver().hud(), nullptr) << action;
        driver().advance(0.5);
        EXPECT_EQ(driver().hud(), nullptr) << action;
        EXPECT_EQ(navigation->topViewController(), organiser.get());
        EXPECT_EQ(DataSource::sharedDataSource()->ExamLessonsArray.size(), 4u);
    }
}

TEST_F(OrganiserScreenTest, TickingTwiceUnticksAndBackClearsEveryTick)
{
    showList();
    auto organiser = openOrganiser();
    ASSERT_NE(organiser, nullptr);
    ui::TableView& table = organiser->tableView();
    ASSERT_TRUE(tick(table, 0));
    ASSERT_TRUE(tick(table, 2));
    // The second selection of row 2 takes its tick away again; row 0 keeps its own, which leaves
    // something for the way back to clear.
    ASSERT_TRUE(tick(table, 2));
    EXPECT_EQ(boxOf(table, 0), "checkbox_selected");
    EXPECT_EQ(boxOf(table, 2), "checkbox_normal");
    organiser->popClick();
    driver().advance(0.5);
    EXPECT_TRUE(listIsOnTop());
    for (const auto& lesson : DataSource::sharedDataSource()->ExamLessonsArray) EXPECT_FALSE(lesson->isSelected);
    // Going back without an action leaves the order as it was.
    EXPECT_EQ(order(), (std::vector<std::int64_t>{1, 2, 3, 4}));
    EXPECT_TRUE(missingPictures().empty());
}

}  // namespace listen_edit_view_controller_test
} // namespace listeningtest
