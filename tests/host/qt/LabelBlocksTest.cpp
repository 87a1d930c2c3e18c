/*
 * Asks for a label's laid-out text twice, with one change in between, and checks whether the
 * second answer is the block kept from the first. A counter in the function that makes blocks
 * shows whether a layout took place, and comparing the two pointers shows whether the same block
 * came back. Styled text is checked apart, since it is laid out on each request.
 */
#include "host/qt/LabelBlocks.h"
#include "host/qt/QtFontMetrics.h"
#include "host/qt/QtTestApp.h"
#include "platform/ui/FontMetrics.h"

#include <QTextCharFormat>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace label_blocks_test {

// A label painted again unchanged keeps its laid-out text; any change to what the text is laid out from lays it
// out anew.
class LabelBlocksTest : public ::testing::Test {
protected:
    LabelBlocksTest() { hosttest::qtApp(); }

    // The block for the label in `box`, counting the times it is laid out.
    std::shared_ptr<const qthost::TextBlock> blockOf(const ui::Label& label, ui::Rect box)
    {
        // The function passed in runs when a block has to be laid out, so `made` counts layouts
        // and not requests.
        return qthost::LabelBlocks::block(label, box, [&] {
            ++made;
            // The block gets a default font and no formats; these tests look at its identity, not
            // at how it would be painted.
            return std::make_shared<const qthost::TextBlock>(QString::fromStdString(label.text()),
                                                             QList<QTextLayout::FormatRange>{}, QFont(), box.width(),
                                                             qthost::TextBlock::Style{});
        });
    }

    // Reset by a test once the first block exists, so that it covers the second request alone.
    int made = 0;
};

TEST_F(LabelBlocksTest, OnlyAChangeToWhatTheTextIsLaidOutFromLaysItOutAgain)
{
    struct Case {
        const char* what;
        std::function<void(ui::Label&, ui::Rect&)> change;
        bool again;
    };
    const std::vector<Case> cases = {
        {"nothing", [](ui::Label&, ui::Rect&) {}, false},
        {"the same text set again", [](ui::Label& l, ui::Rect&) { l.setText("01:00"); }, false},
        {"the box moved", [](ui::Label&, ui::Rect& box) { box.origin = {50, 50}; }, false},
        {"the text", [](ui::Label& l, ui::Rect&) { l.setText("00:59"); }, true},
        {"the font", [](ui::Label& l, ui::Rect&) { l.setFont(ui::Font::boldSystem(20)); }, true},
        {"the colour", [](ui::Label& l, ui::Rect&) { l.setTextColor(ui::Color::red()); }, true},
        {"the alignment", [](ui::Label& l, ui::Rect&) { l.setTextAlignment(ui::TextAlignment::Center); }, true},
        {"the line count", [](ui::Label& l, ui::Rect&) { l.setNumberOfLines(0); }, true},
        {"the line-break mode",
         [](ui::Label& l, ui::Rect&) { l.setLineBreakMode(ui::LineBreakMode::TruncatingMiddle); }, true},
        {"the box's width", [](ui::Label&, ui::Rect& box) { box.size.width = 80; }, true},
        {"the box's height", [](ui::Label&, ui::Rect& box) { box.size.height = 60; }, true},
        {"the font shrunk to fit a narrower label", [](ui::Label& l, ui::Rect&) {
             // The label narrows to 20 points, but the `box` passed on stays 120 by 30, so a new
             // layout can come from the shrunk font and not from the box.
             l.setAdjustsFontSizeToFitWidth(true);
             l.setFrame({0, 0, 20, 30});
         }, true},
    };
    // Real font metrics are installed for the length of the cases and removed after the loop.
    ui::FontMetrics::install(std::make_shared<qthost::QtFontMetrics>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own label and box, so no change carries over to the next.
        ui::Label label(ui::Rect{0, 0, 120, 30}, "01:00");
        label.setFont(ui::Font::system(20));
        ui::Rect box{0, 0, 120, 30};
        const auto first = blockOf(label, box);
        made = 0;
        c.change(label, box);
        const auto second = blockOf(label, box);
        EXPECT_EQ(made, c.again ? 1 : 0);
        // The same pointer means the kept block was handed out again; a new layout must give a
        // different one while `first` still holds the old.
        EXPECT_EQ(second == first, !c.again);
    }
    ui::FontMetrics::install(nullptr);
}

// Nothing changes between the two requests, neither label nor box, and still both are laid out.
TEST_F(LabelBlocksTest, StyledTextIsLaidOutEachTime)
{
    ui::Label label(ui::Rect{0, 0, 120, 30});
    label.setAttributedText(ui::AttributedText("01:00"));
    blockOf(label, label.bounds());
    blockOf(label, label.bounds());
    EXPECT_EQ(made, 2);
}

} // namespace label_blocks_test
