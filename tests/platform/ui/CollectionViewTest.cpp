/*
 * Lays out 30 items in a flow grid and checks frames, footer, cell reuse and selection. Works is
 * both data source and delegate, while the registered factory counts the cells really created.
 * Scrolling then shows whether the grid takes cells back into use instead of making new ones.
 */
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

namespace collection_view_test {

using ui::IndexPath;

struct Works : ui::CollectionViewDataSource, ui::CollectionViewDelegate {
    int count = 30;
    // Raised only by the factory registered below, so a reused cell does not count.
    int made = 0;
    std::vector<IndexPath> selected;
    int numberOfItems(ui::CollectionView&, int) override { return count; }
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& c, IndexPath p) override
    {
        // The cell may have served another item before, so its tag has to be set each time.
        // Otherwise it would keep the old row.
        auto cell = c.dequeueReusableCell("work", p);
        cell->setTag(p.row);
        return cell;
    }
    std::shared_ptr<ui::View> supplementaryView(ui::CollectionView&, bool footer, int) override
    {
        return footer ? ui::make<ui::Label>(ui::Rect{}, "加载更多") : nullptr;
    }
    void didSelectItem(ui::CollectionView&, IndexPath p) override { selected.push_back(p); }
};

TEST(CollectionViewTest, FlowsItemsInLinesWithAFooterAndReusesCells)
{
    testsupport::UiDriver ui;
    auto works = std::make_shared<Works>();
    ui::CollectionViewFlowLayout layout;
    layout.itemSize = {140, 100};
    layout.sectionInset = {10, 10, 10, 10};
    layout.minimumInteritemSpacing = 20;
    layout.minimumLineSpacing = 10;
    layout.footerReferenceSize = {320, 40};
    auto grid = ui::make<ui::CollectionView>(ui::Rect{0, 0, 320, 400}, layout);
    grid->registerCell("work", [&] { ++works->made; return ui::make<ui::CollectionViewCell>("work"); });
    grid->setDataSource(works);
    grid->setDelegate(works);
    auto screen = std::make_shared<ui::ViewController>();
    screen->view().addSubview(grid);
    ui.showRoot(screen);

    // Two items fill a line exactly: 140 + 20 + 140 = 300, the width less both insets. The second
    // starts at 10 + 140 + 20 = 170, and the next line at 10 + 100 + 10 = 120.
    EXPECT_EQ(grid->frameForItem({0, 0}), (ui::Rect{10, 10, 140, 100}));
    EXPECT_EQ(grid->frameForItem({0, 1}), (ui::Rect{170, 10, 140, 100}));
    EXPECT_EQ(grid->frameForItem({0, 2}), (ui::Rect{10, 120, 140, 100}));
    // 15 lines of 100 with 14 gaps of 10, insets 10 + 10, then the 40-point footer.
    EXPECT_DOUBLE_EQ(grid->contentSize().height, 15 * 100 + 14 * 10 + 20 + 40);
    auto* footer = dynamic_cast<ui::Label*>(grid->supplementaryViewFor(true, 0));
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->text(), "加载更多");
    const int first = works->made;
    // Lines start at 10, 120, 230 and 340. The fifth would start at 450, below the visible 400
    // points.
    EXPECT_EQ(first, 8);  // four lines in 400 points

    grid->setContentOffset({0, 1200});
    EXPECT_EQ(grid->cellForItem({0, 0}), nullptr);
    ASSERT_NE(grid->cellForItem({0, 22}), nullptr);
    EXPECT_EQ(grid->cellForItem({0, 22})->tag(), 22);
    EXPECT_LE(works->made, first + 2);

    ASSERT_TRUE(ui.tap(*grid->cellForItem({0, 23})));
    EXPECT_EQ(works->selected, (std::vector<IndexPath>{{0, 23}}));
}

}  // namespace collection_view_test
