/*
 * Drives a pull-to-load view, once as a table's header and once as its footer, on a simulated
 * window, and checks its states, texts, arrow and the inset it gives the table. Scroll events run
 * from the table to Owner, which hands them on to both load views; the load views in turn ask
 * Owner whether a load is running and for the last date, and tell it when to start one. The tests
 * move the finger through the window or TableDriver and call ui.advance to let the table settle
 * before they check where it rests.
 */
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/evkit/EVTableExtendLoadView.h"
#include "support/TableDriver.h"

#include <gtest/gtest.h>

namespace e_v_table_extend_load_view_test {

// A screen that forwards its table's scroll events to a header and a footer load view, and records loads.
struct Owner : ui::TableViewDataSource, ui::TableViewDelegate, EVTableExtendLoadViewDelegate {
    // Both must be set before Owner becomes the table's delegate, because the scroll callbacks use
    // them without a null check.
    std::shared_ptr<EVTableExtendLoadView> header, footer;
    int loads = 0;
    // The answer to the load views' question whether a load is running. Nothing here sets it when
    // a load is asked for, so it changes only when a test does so.
    bool loading = false;
    std::optional<fnd::Date> updated;

    int numberOfRows(ui::TableView&, int) override { return 20; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t, ui::IndexPath) override
    {
        auto cell = t.dequeueReusableCell("c");
        return cell ? cell : ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "c");
    }
    void scrollViewDidScroll(ui::ScrollView& s) override
    {
        // Both views get the event whatever the direction, and each must tell for itself whether
        // the offset concerns it: a pull down by 65 counts one load, not two.
        header->tableExtendLoadViewDidScroll(s);
        footer->tableExtendLoadViewDidScroll(s);
    }
    void scrollViewDidEndDragging(ui::ScrollView& s, bool) override
    {
        header->tableExtendLoadViewDidEndDragging(s);
        footer->tableExtendLoadViewDidEndDragging(s);
    }
    void tableExtendLoadViewDidDragToLoad(EVTableExtendLoadView&) override { ++loads; }
    bool tableExtendLoadViewIsLoading(EVTableExtendLoadView&) override { return loading; }
    std::optional<fnd::Date> tableExtendLoadViewUpdateDate(EVTableExtendLoadView&) override { return updated; }
};

class EVTableExtendLoadViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto screen = std::make_shared<ui::ViewController>();
        table = ui::make<ui::TableView>(ui::Rect{0, 0, 320, 440});  // 20 rows of 44: content 880
        // The header ends at y 0, where the content starts, so it is out of sight until the table
        // is pulled below offset 0. The footer starts at 880, where the content ends.
        owner->header = ui::make<EVTableExtendLoadView>(ui::Rect{0, -440, 320, 440});
        owner->footer = ui::make<EVTableExtendLoadView>(ui::Rect{0, 880, 320, 440}, EVTableExtendLoadView::kStyleFooter);
        for (auto& v : {owner->header, owner->footer}) {
            v->setDelegate(owner);
            table->addSubview(v);
        }
        table->setDataSource(owner);
        // Comes after the header and footer are made, since any scroll event from here on is
        // passed to them.
        table->setDelegate(owner);
        screen->view().addSubview(table);
        ui.showRoot(screen);
    }
    EVTableExtendLoadView& header() { return *owner->header; }
    EVTableExtendLoadView& footer() { return *owner->footer; }

    testsupport::UiDriver ui;
    // Works through ui, so ui has to be declared before it.
    testsupport::TableDriver tables{ui};
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<ui::TableView> table;
};

TEST_F(EVTableExtendLoadViewTest, BuildsItsLabelsArrowAndTexts)
{
    // The header lays out its parts from its lower edge, which a pull uncovers first: 440 - 48 =
    // 392 for the title. The footer counts from its upper edge, hence the plain 35.
    EXPECT_EQ(header().titleLabel().frame(), (ui::Rect{0, 440 - 48, 320, 20}));
    EXPECT_EQ(footer().detailLabel().frame(), (ui::Rect{0, 35, 320, 20}));
    EXPECT_EQ(header().arrowLayer().frame, (ui::Rect{25, 440 - 65, 30, 55}));
    EXPECT_EQ(header().arrowLayer().contents->name, "EVTableExtendLoadView_DarkBlueArrow.png");
    EXPECT_EQ(header().state(), EVTableExtendLoadView::kStateNormal);
    EXPECT_EQ(header().titleLabel().text(), "Pull down to refresh...");
    // Neither the view nor its delegate has a date yet, and that reads as None.
    EXPECT_EQ(header().detailLabel().text(), "最后更新: None");
    header().setArrowColor(EVTableExtendLoadView::kArrowWhite);
    EXPECT_EQ(header().arrowLayer().contents->name, "EVTableExtendLoadView_WhiteArrow.png");
    header().setArrowColor(7);  // no such colour: the picture stays
    EXPECT_EQ(header().arrowLayer().contents->name, "EVTableExtendLoadView_WhiteArrow.png");
}

TEST_F(EVTableExtendLoadViewTest, HeaderPulledExactly65StaysNormalButReleasingThereLoads)
{
    // Letting go at exactly 65 is enough for the header, while the footer needs more than 65.
    ASSERT_TRUE(tables.pull(*table, 65));
    EXPECT_EQ(owner->loads, 1);
    EXPECT_EQ(header().state(), EVTableExtendLoadView::kStateLoading);
    EXPECT_EQ(header().titleLabel().text(), "Loading...");
    EXPECT_TRUE(header().activityView().isAnimating());
    EXPECT_TRUE(header().arrowLayer().hidden);
    // The inset of 60 is smaller than the 65 pulled, so the table slides back by 5 and rests at
    // -60.
    EXPECT_DOUBLE_EQ(table->contentInset().top, 60);
    ui.advance(0.3);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, -60);  // the header stays in sight while loading

    // Ends the loading state at once. The inset and the offset are checked only after another 0.3
    // seconds, when the table has slid back.
    header().tableExtendLoadViewDidFinishedLoading(*table);
    EXPECT_EQ(header().state(), EVTableExtendLoadView::kStateNormal);
    ui.advance(0.3);
    EXPECT_EQ(table->contentInset(), ui::EdgeInsets{});
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);
}

TEST_F(EVTableExtendLoadViewTest, PullingPastTheThresholdTurnsTheArrowAndComingBackTurnsItBack)
{
    // The finger is moved step by step instead of with pull(), so that the state can be read in
    // the middle of the drag. It starts at y 100, so y 140 means offset -40.
    ui.window().touchDown({160, 100});
    ui.window().touchMove({160, 140});
    EXPECT_EQ(header().state(), EVTableExtendLoadView::kStateNormal);
    ui.window().touchMove({160, 166});  // offset -66
    EXPECT_EQ(header().state(), EVTableExtendLoadView::kStatePulling);
    EXPECT_EQ(header().titleLabel().text(), "Release to refresh...");
    // A half turn, π. The layer's model value is already the final one while the "turn" animation
    // is still attached to it.
    EXPECT_NEAR(header().arrowLayer().modelValue("transform.rotation"), 3.14159265, 1e-6);
    EXPECT_NE(header().arrowLayer().animation("turn"), nullptr);
    ui.window().touchMove({160, 150});  // offset -50
    EXPECT_EQ(header().state(), EVTableExtendLoadView::kStateNormal);
    EXPECT_NEAR(header().arrowLayer().modelValue("transform.rotation"), 0, 1e-6);
    // Released at offset -50, short of 65, so nothing is loaded.
    ui.window().touchUp({160, 150});
    EXPECT_EQ(owner->loads, 0);
}

TEST_F(EVTableExtendLoadViewTest, WhileTheDelegateLoadsNothingChangesAndReleaseStartsNothing)
{
    // With this answer even a pull of 100, well past the threshold, leaves the header in its
    // normal state.
    owner->loading = true;
    ASSERT_TRUE(tables.pull(*table, 100));
    EXPECT_EQ(header().state(), EVTableExtendLoadView::kStateNormal);
    EXPECT_EQ(owner->loads, 0);
}

TEST_F(EVTableExtendLoadViewTest, LoadingHeaderKeepsItsInsetBetween0And60)
{
    ASSERT_TRUE(tables.pull(*table, 70));
    ui.advance(0.3);
    // The top inset follows the negated offset, held between 0 and 60: -100 is cut to 60, -30
    // gives 30, and 20, where the header is scrolled away, gives 0.
    for (auto [offset, inset] : {std::pair{-100.0, 60.0}, {-30.0, 30.0}, {20.0, 0.0}}) {
        table->setContentOffset({0, offset});
        EXPECT_DOUBLE_EQ(table->contentInset().top, inset) << offset;
    }
}

TEST_F(EVTableExtendLoadViewTest, FooterPulledUpBeyond65LoadsWithABottomInset)
{
    ASSERT_TRUE(tables.pull(*table, -(440 + 65)));  // offset 505: 505 + 440 = 945, not beyond 880 + 65
    EXPECT_EQ(owner->loads, 0);
    ui.advance(0.3);
    // One point more lies beyond 880 + 65 = 945, and this release loads.
    ASSERT_TRUE(tables.pull(*table, -(440 + 66)));
    EXPECT_EQ(owner->loads, 1);
    EXPECT_EQ(footer().state(), EVTableExtendLoadView::kStateLoading);
    EXPECT_DOUBLE_EQ(table->contentInset().bottom, 65);
}

TEST_F(EVTableExtendLoadViewTest, HiddenViewIgnoresAllTableEvents)
{
    // The view stays in the table and Owner still forwards every event to it; being hidden is what
    // makes it ignore them.
    header().setHidden(true);
    ASSERT_TRUE(tables.pull(*table, 100));
    EXPECT_EQ(owner->loads, 0);
    EXPECT_EQ(header().state(), EVTableExtendLoadView::kStateNormal);
}

TEST_F(EVTableExtendLoadViewTest, LastUpdateTextReadsYearMonthDay)
{
    const auto date = fnd::DateFormatter::parse("2015-03-05 14:07", "yyyy-MM-dd HH:mm");
    ASSERT_TRUE(date);
    header().setLastUpdateDate(date);
    EXPECT_EQ(header().detailLabel().text(), "最后更新: 2015-03-05 02:07 PM");
    owner->updated = fnd::DateFormatter::parse("2015-03-05 09:30", "yyyy-MM-dd HH:mm");
    // The header is already in this state, yet setting it again makes it take the delegate's date,
    // which replaces the 14:07 set by hand.
    header().setState(EVTableExtendLoadView::kStateNormal);
    EXPECT_EQ(header().detailLabel().text(), "最后更新: 2015-03-05 09:30 AM");
    // The text is stored but not shown: under the detail style in force so far the date line takes
    // its place. Style 1 brings the stored text up, and the label changes at once.
    header().setDetail("pull me", EVTableExtendLoadView::kStateNormal);
    EXPECT_EQ(header().detailForState(EVTableExtendLoadView::kStateNormal), "最后更新: 2015-03-05 09:30 AM");
    header().setDetailStyle(1);
    EXPECT_EQ(header().detailLabel().text(), "pull me");
}

}  // namespace e_v_table_extend_load_view_test
