// The gallery's share screens, comment rows and work page on a tablet: the share screen is a centred column in
// the tablet's type, the classmate picker's rows hold their larger pictures, names and buttons inside themselves
// with the confirm title clear of the bar's end, a comment row's date and buttons are set in the tablet's type
// with "回复" away from the edge, and the work page's two counts share one type; every text fits its label.
#include "DubbingScreenTest.h"

#include "dubbing/YCCommentCell.h"
#include "dubbing/YCFilmVoiceDetailVC.h"
#include "dubbing/YCFilmVoiceDetailViews.h"
#include "dubbing/YCFilmVoiceViewController.h"
#include "dubbing/YCLatestViewController.h"
#include "dubbing/YCLatestViewController_iPad.h"
#include "dubbing/YCMostViewController.h"
#include "dubbing/YCMostViewController_iPad.h"
#include "dubbing/YCPraiseView.h"
#include "dubbing/YCSchoolShareVC.h"
#include "dubbing/YCSelectStudentCell.h"
#include "dubbing/YCSelectStudentVC.h"
#include "dubbing/YCTitleHeadView.h"
#include "platform/ui/TextMetrics.h"

#include <functional>
#include <utility>

namespace dubbingtest {
namespace gallery_tablet_sizes_test {

// The picker test counts on exactly three entries: it waits for three students, walks rows 1 to 3
// and expects "确定(3/3)" as the confirm title, so adding or removing a classmate here means
// changing those numbers too.
const json kClassmates = json::array({{{"name", "韩梅梅"}, {"uid", "uid1"}},
                                      {{"name", "李雷"}, {"uid", "uid2"}},
                                      {{"name", "王芳"}, {"uid", "uid3"}}});

// Both tablet fixtures pass these options to their base constructor, so the tablet is already the
// current device when a test body reads the screen size or builds a view.
testsupport::ScreenEnvironment::Options tabletOptions()
{
    testsupport::ScreenEnvironment::Options options;
    options.device = ui::Device::tablet768x1024();
    return options;
}

// The text of a label (one line) fits inside it, across and down.
void expectInside(const ui::Label& label, const std::string& what)
{
    const ui::Size text = ui::TextMetrics().lineSize(label.text(), label.font());
    EXPECT_LE(text.width, label.bounds().width()) << what;
    EXPECT_LE(text.height, label.bounds().height() + 0.5) << what;
}

// A null target asks for window coordinates, which lets frames from different parents be compared
// with each other and with the screen's size.
ui::Rect inWindow(const ui::View& view) { return view.convertRectTo(view.bounds(), nullptr); }

// Walks the tree depth first, handing over the view itself before its subviews, so a check on a
// bar also covers whatever is nested inside it.
void visit(const ui::View& view, const std::function<void(const ui::View&)>& each)
{
    each(view);
    for (const auto& child : view.subviews())
        visit(*child, each);
}

// A bar's titles are set in the one title type, and its refresh buttons show the one refresh picture at its
// one size; returns how many refresh buttons it has.
int expectBarLooks(const ui::View& bar)
{
    int refreshes = 0;
    visit(bar, [&](const ui::View& view) {
        // Labels without text are passed over, since their font never shows.
        if (auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty())
            EXPECT_EQ(label->font(), YCTitleHeadView::titleFont()) << label->text();
        auto* button = dynamic_cast<const ui::Button*>(&view);
        // A view that is not a button, or a button without a normal picture, gives an empty
        // optional here and drops out of the check below.
        const auto picture = button ? button->image(ui::Normal) : std::nullopt;
        // The button is recognised by part of the picture's name and then compared by the whole
        // picture. A refresh button with a picture of another size is therefore counted and
        // reported, not silently missed.
        if (picture && picture->name.find("refresh") != std::string::npos) {
            ++refreshes;
            EXPECT_EQ(*picture, YCTitleHeadView::refreshPicture());
        }
    });
    return refreshes;
}

class GalleryTabletSizesTest : public DubbingScreenTest {
protected:
    GalleryTabletSizesTest() : DubbingScreenTest(tabletOptions()) {}

    // The work is set before the screen is shown, so the share screen comes up with its work
    // already known.
    std::shared_ptr<YCSchoolShareVC> openShare()
    {
        auto share = std::make_shared<YCSchoolShareVC>();
        share->setVoiceModel(YCVoiceModel::initWithDic(work(7)));
        return show(share);
    }
};

// Every screen of the gallery carries the one title bar, 56 points high on a tablet and 44 on a phone, with one
// title type and one refresh picture: the menu, the lists (cards on a tablet), the work page and the classmate
// picker, so the bar never jumps or changes its looks between them.
class GalleryBarsTest : public DubbingScreenTest {
protected:
    // TEST_F needs a fixture it can build without arguments, so the default options let this class
    // run as it is, while the tablet fixture below hands in its own options and reuses the same
    // checks.
    explicit GalleryBarsTest(const testsupport::ScreenEnvironment::Options& options = {}) : DubbingScreenTest(options) {}

    // Shows the screens one after another and measures the bar of each in the window. The function
    // returns void because ASSERT_NE returns from it; a screen without a bar thus ends the round
    // and the later screens are not looked at.
    void expectOneBarHeight()
    {
        const bool tablet = ui::Device::current().isTablet();
        using Make = std::function<std::shared_ptr<ui::ViewController>()>;
        struct Screen {
            const char* name;
            Make make;
            // How many refresh buttons the bar must carry: 1 on the two lists, 0 on the menu, the
            // work page and the picker.
            int refreshes;
        };
        const std::vector<Screen> screens = {
            {"menu", [] { return std::make_shared<YCFilmVoiceViewController>(); }, 0},
            {"newest works", [tablet]() -> std::shared_ptr<ui::ViewController> {
                 // The two branches make objects of different classes, so the lambda has to name
                 // the common base as its return type; it could not be deduced.
                 if (tablet) return std::make_shared<YCMostViewController_iPad>(1);
                 return std::make_shared<YCMostViewController>(1);
             }, 1},
            {"dubber's works", [tablet]() -> std::shared_ptr<ui::ViewController> {
                 if (tablet) return std::make_shared<YCLatestViewController_iPad>();
                 return std::make_shared<YCLatestViewController>();
             }, 1},
            {"work page", [] { return std::make_shared<YCFilmVoiceDetailVC>(); }, 0},
            {"classmate picker", [] { return std::make_shared<YCSelectStudentVC>(); }, 0},
        };
        for (const auto& screen : screens) {
            // Adds the screen's name to each failure inside the loop, including those raised in
            // expectBarLooks, which does not know which screen it is checking.
            SCOPED_TRACE(screen.name);
            show(screen.make());
            const ui::View* bar = driver().findByName("titleHeadView");
            ASSERT_NE(bar, nullptr);
            const ui::Rect frame = inWindow(*bar);
            EXPECT_DOUBLE_EQ(frame.minY(), 0);
            EXPECT_DOUBLE_EQ(frame.height(), tablet ? 56 : 44);
            EXPECT_EQ(expectBarLooks(*bar), screen.refreshes);
            // The shown screen is taken off the stack and the change is left to finish before the
            // next one is shown, so that findByName does not meet the previous screen's bar.
            navigation->popToRootViewController(false);
            driver().settle();
        }
    }
};

class TabletGalleryBarsTest : public GalleryBarsTest {
protected:
    TabletGalleryBarsTest() : GalleryBarsTest(tabletOptions()) {}
};

TEST_F(TabletGalleryBarsTest, EveryGalleryScreenHasTheOneBarHeight) { expectOneBarHeight(); }
// The same checks with the default options; the expected height follows the current device, so
// neither test names it.
TEST_F(GalleryBarsTest, EveryGalleryScreenHasTheOneBarHeight) { expectOneBarHeight(); }

TEST_F(GalleryTabletSizesTest, TheShareScreenIsACentredColumnInTheTabletsType)
{
    auto share = openShare();
    const double width = ui::Device::current().screenSize().width;
    EXPECT_GE(YCSchoolShareVC::textSize(), 22);
    EXPECT_GE(share->commentTextView().font.size, 22);
    EXPECT_GE(share->contentLabel().font().size, 22);
    for (ui::View* box : {static_cast<ui::View*>(&share->commentTextView()), static_cast<ui::View*>(&share->selectButton()),
                          static_cast<ui::View*>(&share->shareButton())}) {
        const ui::Rect frame = inWindow(*box);
        // A box is centred when its left margin equals its right one. On a screen 768 wide, a box
        // of 600 has 84 on both sides. Together with the two limits below, this allows widths from
        // 500 to 688.
        EXPECT_NEAR(frame.minX(), width - frame.maxX(), 0.01) << box->describe() << " is centred";
        EXPECT_GE(frame.minX(), 40) << box->describe();
        EXPECT_GE(frame.width(), 500) << box->describe() << " uses the width";
    }
    for (ui::Button* button : {&share->selectButton(), &share->shareButton()}) {
        EXPECT_GE(button->frame().height(), 60) << button->title(ui::Normal);
        EXPECT_GE(button->titleLabel().font().size, 22) << button->title(ui::Normal);
    }
    expectInside(share->contentLabel(), "至少分享给一个同学");
    // The share button is the lowest thing checked, and its bottom edge must still be on the
    // screen despite the larger type and taller buttons.
    EXPECT_LE(inWindow(share->shareButton()).maxY(), ui::Device::current().screenSize().height);
}

TEST_F(GalleryTabletSizesTest, ThePickersRowsHoldTheirLargerPicturesNamesAndButtonsInsideThemselves)
{
    auto share = openShare();
    // The answer has to be in place before the button is pressed, because pressing it opens the
    // picker, which is then filled from this list.
    reply("findAllShareFriendForPhone", {{"result", 1}, {"data", kClassmates}});
    share->selectStudentBtn_Pressed();
    // Gives the transition time to end, so that the picker is the top controller when it is looked
    // up.
    driver().advance(0.5);
    auto* picker = dynamic_cast<YCSelectStudentVC*>(navigation->topViewController());
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(waitFor([&] { return picker->studentsArray().size() == 3; }));
    // Selecting everyone is what brings the confirm title to its full "确定(3/3)", whose width is
    // measured at the end.
    ASSERT_TRUE(driver().tap(picker->selectAllBtn()));
    driver().settle();
    const double width = ui::Device::current().screenSize().width, height = YCSelectStudentCell::rowHeight();
    EXPECT_GE(height, 60);
    ui::TableView& table = picker->tableView();
    // Row 0 is the "select all" row, so the classmates start at row 1 and the loop below runs from
    // 1 to 3.
    EXPECT_DOUBLE_EQ(*picker->heightForRow(table, {0, 1}), height);
    for (int row = 1; row <= 3; ++row) {
        // The cast to a reference throws if the row holds another kind of cell, which ends the
        // test there instead of going on with a wrong cell.
        auto& cell = dynamic_cast<YCSelectStudentCell&>(*table.cellForRow({0, row}));
        EXPECT_DOUBLE_EQ(cell.bounds().width(), width);
        // Goes through whatever the cell's content view holds, so a view added to the row later is
        // held to the same limits without a change here.
        for (const auto& view : cell.contentView().subviews()) {
            const ui::Rect frame = view->frame();
            EXPECT_GE(frame.minY(), 0) << view->describe();
            EXPECT_LE(frame.maxY(), height) << view->describe();
            EXPECT_LE(frame.maxX(), width - 12) << view->describe() << " stands clear of the row's end";
        }
        EXPECT_GE(cell.selectBtn().frame().width(), 56);
        EXPECT_GT(cell.selectBtn().frame().minX(), width / 2) << "the button stands at the row's right end";
        EXPECT_GE(cell.nameLb().font().size, 24);
        expectInside(cell.nameLb(), cell.nameLb().text());
    }
    // The first row shows its text in the cell's own label, and its button belongs to the picker,
    // so it is checked apart from the classmates' rows.
    auto& all = *table.cellForRow({0, 0});
    EXPECT_GE(all.textLabel().font().size, 24);
    EXPECT_GE(picker->selectAllBtn().frame().width(), 56);
    // Both frames are taken in the window, since the button's frame and the row's frame may be
    // relative to different parents.
    EXPECT_LE(inWindow(picker->selectAllBtn()).maxY(), inWindow(all).maxY());

    ui::Button& confirm = picker->headerView().rightButton();
    EXPECT_EQ(confirm.title(ui::Normal), "确定(3/3)");
    const double title = ui::TextMetrics().lineSize(confirm.title(ui::Normal), confirm.titleLabel().font()).width;
    // Half of what the title leaves free is the gap on either side of a centred title. A title of
    // 110 in a button of 160 leaves 25 and passes; in a button of 150 it leaves 20 and fails.
    EXPECT_GE((confirm.frame().width() - title) / 2, 24) << "the confirm title is clear of the bar's end";
    EXPECT_GE(confirm.titleLabel().font().size, 22);
}

TEST_F(GalleryTabletSizesTest, ACommentRowSetsItsDateAndButtonsInTheTabletsTypeAwayFromTheEdge)
{
    // Chosen so that all three buttons show: the sender, 42, is the same id that is passed to the
    // cell below, and a replayto of -2 is the value the comment tests use for a comment with
    // replies.
    const json record = {{"id", 1},           {"senderId", 42},          {"senderName", "学生1"},
                         {"classRoom", "三年级一班"}, {"content", "好听"},         {"createTime", "2026-03-05 10:20:00"},
                         {"dubbingRecoedId", 7}, {"replayto", -2},          {"isPrivacy", ""}};
    YCDubbingRecordMessageModel model = YCDubbingRecordMessageModel::initWithDic(record);
    YCCommentCell cell;
    cell.setContentWithDataModel(model, 42);
    const double width = ui::Device::current().screenSize().width, height = cell.frame().height();
    // The height computed without a cell must equal the height the filled cell gives itself;
    // otherwise a table using the first would cut rows or leave gaps.
    EXPECT_DOUBLE_EQ(height, YCCommentCell::heightForCell(model, false));
    EXPECT_GE(cell.timeLb().font().size, 17);
    expectInside(cell.timeLb(), "the date");
    for (ui::Button* button : {&cell.replyBtn(), &cell.openMoreBtn(), &cell.realDeleteBtn()}) {
        const std::string title = button->title(ui::Normal);
        EXPECT_FALSE(button->isHidden()) << title;
        EXPECT_GE(button->titleLabel().font().size, 20) << title;
        EXPECT_LE(ui::TextMetrics().lineSize(title, button->titleLabel().font()).width, button->frame().width()) << title;
        EXPECT_LE(button->frame().maxY(), height) << title;
        // Here and in the three checks after the loop the order along the row is fixed from left
        // to right: date, delete, more, reply, with none of them overlapping its neighbour.
        EXPECT_GE(button->frame().minX(), cell.timeLb().frame().maxX()) << title << " beside the date";
    }
    EXPECT_LE(cell.replyBtn().frame().maxX(), width - 16) << "回复 stands away from the edge";
    EXPECT_LT(cell.openMoreBtn().frame().maxX(), cell.replyBtn().frame().minX());
    EXPECT_LT(cell.realDeleteBtn().frame().maxX(), cell.openMoreBtn().frame().minX());
}

TEST_F(GalleryTabletSizesTest, TheWorkPagesPraiseCountHasTheCommentCountsType)
{
    const ui::Size screen = ui::Device::current().screenSize();
    // The views are built straight on a bare root of the screen's size, so neither a page nor a
    // server reply is involved.
    ui::View root({0, 0, screen.width, screen.height});
    YCFilmVoiceDetailViews views(root);
    const ui::Label& praise = views.praiseView->praiselabel();
    const ui::Label& comments = *views.commentCountLabel;
    EXPECT_EQ(praise.font(), comments.font());
    EXPECT_GE(praise.font().size, 20);
    // No record has filled the two labels, so a sample count is measured in each label's font;
    // only the line's height matters here, not the width.
    for (const ui::Label* count : {&praise, &comments})
        EXPECT_GE(count->bounds().height() + 0.5, ui::TextMetrics().lineSize("128", count->font()).height);
}

} // namespace gallery_tablet_sizes_test
} // namespace dubbingtest
