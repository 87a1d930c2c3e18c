// Touches a view leaves unhandled pass up to the view above that handles them: a tap on a row whose content
// carries swipe recognisers (and shows a button that takes no touches) selects the row, a swipe there is the
// recogniser's alone, and a plain view inside a button works the button.
#include "platform/ui/Button.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "support/TableDriver.h"

#include <gtest/gtest.h>

namespace touch_passing_test {

using ui::IndexPath;
using Direction = ui::SwipeGestureRecognizer::Direction;

// A row as the people lists build theirs: swipes recognised on the content, a label-like button on the right
// that takes no touches of its own.
struct SwipeRow : ui::TableViewCell {
    explicit SwipeRow(std::vector<IndexPath>& swiped) : TableViewCell(ui::TableViewCellStyle::Default, "swipe")
    {
        button = ui::make<ui::Button>(ui::Rect{240, 10, 60, 30});
        button->setTitle("Go");
        button->setUserInteractionEnabled(false);
        contentView().addSubview(button);
        contentView().addGestureRecognizer(std::make_shared<ui::SwipeGestureRecognizer>(
            Direction::Left, [this, &swiped](ui::GestureRecognizer&) { swiped.push_back(path); }));
    }
    std::shared_ptr<ui::Button> button;
    IndexPath path;
};

struct SwipeRows : ui::TableViewDataSource, ui::TableViewDelegate {
    std::vector<IndexPath> selected, swiped;
    int numberOfRows(ui::TableView&, int) override { return 5; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t, IndexPath p) override
    {
        auto cell = std::static_pointer_cast<SwipeRow>(t.dequeueReusableCell("swipe"));
        if (!cell) cell = std::make_shared<SwipeRow>(swiped);
        cell->path = p;
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView&, IndexPath) override { return 50; }
    void didSelectRow(ui::TableView&, IndexPath p) override { selected.push_back(p); }
};

class TouchPassingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto screen = std::make_shared<ui::ViewController>();
        table = ui::make<ui::TableView>(ui::Rect{0, 0, 320, 440});
        table->setDataSource(rows);
        table->setDelegate(rows);
        screen->view().addSubview(table);
        ui.showRoot(screen);
    }
    SwipeRow& rowAt(int row) { return *static_cast<SwipeRow*>(table->cellForRow({0, row})); }
    ui::Point centreOf(const ui::View& view) { return view.convertPointTo(view.bounds().center(), nullptr); }

    testsupport::UiDriver ui;
    std::shared_ptr<SwipeRows> rows = std::make_shared<SwipeRows>();
    std::shared_ptr<ui::TableView> table;
};

TEST_F(TouchPassingTest, ATapOnARowsSwipeableContentSelectsTheRowAndASwipeDoesNot)
{
    const struct {
        const char* where;
        int row;
        std::function<ui::Point(SwipeRow&)> point;
    } taps[] = {
        {"on the button that takes no touches", 2, [this](SwipeRow& r) { return centreOf(*r.button); }},
        {"on the bare content", 3, [](SwipeRow& r) { return r.contentView().convertPointTo({20, 25}, nullptr); }},
    };
    for (const auto& tap : taps) {
        rows->selected.clear();
        ASSERT_TRUE(ui.tapAt(tap.point(rowAt(tap.row)))) << tap.where;
        EXPECT_EQ(rows->selected, (std::vector<IndexPath>{{0, tap.row}})) << tap.where;
        EXPECT_EQ(table->indexPathForSelectedRow(), (std::optional<IndexPath>{{0, tap.row}})) << tap.where;
    }
    rows->selected.clear();
    ASSERT_TRUE(ui.swipe(rowAt(1).contentView(), Direction::Left));
    EXPECT_EQ(rows->swiped, (std::vector<IndexPath>{{0, 1}}));
    EXPECT_TRUE(rows->selected.empty()) << "the swipe is the recogniser's, not a tap on the row";
}

TEST_F(TouchPassingTest, APlainViewInsideAButtonWorksTheButton)
{
    auto button = ui::make<ui::Button>(ui::Rect{20, 450, 120, 40});
    auto badge = ui::make<ui::View>(ui::Rect{0, 0, 40, 40}); // takes touches, handles none
    button->addSubview(badge);
    int pressed = 0;
    button->addTarget([&pressed](ui::Control&) { ++pressed; }, ui::TouchUpInside);
    table->superview()->addSubview(button);
    ASSERT_EQ(ui.window().hitTest(centreOf(*badge)), badge.get());
    ASSERT_TRUE(ui.tap(*badge));
    EXPECT_EQ(pressed, 1);
}

} // namespace touch_passing_test
