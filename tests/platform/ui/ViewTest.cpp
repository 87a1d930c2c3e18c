/*
 * Checks the basic view building blocks: colour parsing, the view tree with its coordinates,
 * resizing and layout passes, hit testing, device variants, placement by priority and styled text
 * runs. The tests build small trees by hand and call the view methods directly, with no driver or
 * clock. A window is made only where touches or window coordinates matter. The current device is
 * shared by the whole program, so the device test sets it before reading anything that depends on
 * it.
 */
#include "platform/ui/AttributedText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/PlacementSwitch.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

using ui::Rect;
using ui::View;

namespace {

TEST(ColorTest, HexParserReadsTheFirstSixCharactersAfterThePrefixes)
{
    struct Case {
        const char* text;
        bool ok;
        int r, g, b;
    };
    // The digits are read in pairs, and a pair counts up to its first character that is not a hex
    // digit: "1G" gives 1, while "GG" has no digit and fails. A "0X" is dropped before a "#", not
    // after it, so "#0X12AB34" keeps "0X12AB" and reads as 0, 0x12, 0xAB.
    const Case cases[] = {{"#FF8000", true, 255, 128, 0}, {"0Xff8000", true, 255, 128, 0},
                          {"0x0a0B0c", true, 10, 11, 12},  {" 123456 ", true, 0x12, 0x34, 0x56},
                          {"#FFF", false, 0, 0, 0},        {"#GG0000", false, 0, 0, 0},
                          {"", false, 0, 0, 0},            {"#FF80001", true, 255, 128, 0},
                          {"#3333333", true, 0x33, 0x33, 0x33}, {"#66666666", true, 0x66, 0x66, 0x66},
                          {"#3FA9F5CC", true, 0x3F, 0xA9, 0xF5}, {"0X#12ab34", true, 0x12, 0xAB, 0x34},
                          {"#0X12AB34", true, 0, 0x12, 0xAB}, {"1G2233", true, 1, 0x22, 0x33}};
    for (const auto& c : cases) {
        const auto color = ui::Color::fromHex(c.text);
        ASSERT_EQ(color.has_value(), c.ok) << c.text;
        // A failed parse holds no colour, so reading it below would be undefined.
        if (!c.ok) continue;
        EXPECT_EQ(*color, ui::Color::rgb(c.r, c.g, c.b)) << c.text;
        EXPECT_EQ(color->a, 1.0) << "extra digits set no alpha: " << c.text;
    }
    EXPECT_TRUE(ui::Color::hex("nonsense").isClear());
}

TEST(ViewTreeTest, SubviewOrderTagsAndNames)
{
    auto root = ui::make<View>(Rect{0, 0, 100, 100});
    auto a = ui::make<View>(), b = ui::make<View>(), c = ui::make<View>();
    a->setTag(1);
    b->setTag(2);
    c->setName("deep");
    root->addSubview(a);
    root->addSubview(b);
    b->addSubview(c);
    EXPECT_EQ(root->viewWithTag(2), b.get());
    EXPECT_EQ(root->viewNamed("deep"), c.get());
    EXPECT_EQ(root->viewWithTag(99), nullptr);
    // Subviews are kept from back to front, so the front view is the last one. The order goes from
    // a, b to b, a here, then back to a, b, and to a, c, b once c is inserted above a.
    root->bringSubviewToFront(a.get());
    EXPECT_EQ(root->subviews().back(), a);
    root->sendSubviewToBack(a.get());
    EXPECT_EQ(root->subviews().front(), a);
    root->insertSubviewAbove(c, a.get());
    EXPECT_EQ(root->subviews()[1], c);
    EXPECT_EQ(c->superview(), root.get());
    EXPECT_TRUE(b->subviews().empty()) << "moving a view takes it from its old parent";
    c->removeFromSuperview();
    EXPECT_EQ(c->superview(), nullptr);
    EXPECT_EQ(root->subviews().size(), 2u);
}

TEST(ViewTreeTest, ConvertsPointsAndRectsAcrossScrolledParents)
{
    ui::Window window(Rect{0, 0, 320, 568});
    auto outer = ui::make<View>(Rect{10, 20, 200, 200});
    auto inner = ui::make<View>(Rect{5, 5, 50, 50});
    window.addSubview(outer);
    outer->addSubview(inner);
    // Each parent adds its frame origin: 10 + 5 + 1 = 16 across and 20 + 5 + 1 = 26 down. The null
    // view stands for the window.
    EXPECT_EQ(inner->convertPointTo({1, 1}, nullptr), (ui::Point{16, 26}));
    outer->setBoundsOrigin({0, 100}); // scrolled down by 100
    // The scroll offset is taken off on the way up: 20 + 5 - 100 = -75.
    EXPECT_EQ(inner->convertRectTo({0, 0, 10, 10}, nullptr), (Rect{15, -75, 10, 10}));
    EXPECT_EQ(inner->convertPointFrom({15, -75}, nullptr), (ui::Point{0, 0}));
    // The offset of 100 plays no part here, because going from inner to its direct parent adds
    // only inner's own frame origin.
    EXPECT_EQ(outer->convertPointFrom({0, 0}, inner.get()), (ui::Point{5, 5})) << "frames are in the parent's content coordinates";
}

TEST(ViewTreeTest, AutoresizingSharesTheChangeAmongFlexibleParts)
{
    auto parent = ui::make<View>(Rect{0, 0, 100, 100});
    auto stretch = ui::make<View>(Rect{10, 10, 80, 20});
    stretch->setAutoresizingMask(ui::FlexibleWidth);
    auto pinnedRight = ui::make<View>(Rect{70, 70, 20, 20});
    pinnedRight->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleTopMargin);
    auto fixed = ui::make<View>(Rect{0, 0, 10, 10});
    parent->addSubview(stretch);
    parent->addSubview(pinnedRight);
    parent->addSubview(fixed);
    // The subviews must already be attached, since they are adjusted when the parent's size
    // changes. It grows by 100 across and 50 down: the stretched view's width becomes 80 + 100,
    // and the pinned one's origin moves to 70 + 100 and 70 + 50, which keeps its gaps of 10 to the
    // right and bottom.
    parent->setFrame({0, 0, 200, 150});
    EXPECT_EQ(stretch->frame(), (Rect{10, 10, 180, 20}));
    EXPECT_EQ(pinnedRight->frame(), (Rect{170, 120, 20, 20}));
    EXPECT_EQ(fixed->frame(), (Rect{0, 0, 10, 10}));
}

TEST(ViewTreeTest, LayoutHookRunsOnceAfterSizeChange)
{
    struct Counting : View {
        using View::View;
        int layouts = 0;
        void layoutSubviews() override { ++layouts; }
    };
    auto v = ui::make<Counting>(Rect{0, 0, 10, 10});
    // A new view starts out needing layout; the first call clears that mark, so the second does
    // nothing.
    v->layoutIfNeeded();
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 1);
    v->setFrame({5, 5, 10, 10});
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 1) << "moving does not need layout";
    v->setFrame({5, 5, 20, 10});
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 2);
}

TEST(ViewTreeTest, ALayoutPassReachesEveryMarkedViewAndOnlyTheirBranches)
{
    struct Counting : View {
        using View::View;
        int layouts = 0;
        std::function<void()> onLayout;
        void layoutSubviews() override
        {
            ++layouts;
            if (onLayout) onLayout();
        }
    };
    auto root = ui::make<Counting>(Rect{0, 0, 100, 100});
    auto left = ui::make<Counting>(Rect{0, 0, 50, 50});
    auto right = ui::make<Counting>(Rect{50, 0, 50, 50});
    auto deep = ui::make<Counting>(Rect{0, 0, 10, 10});
    root->addSubview(left);
    root->addSubview(right);
    left->addSubview(deep);
    root->layoutIfNeeded();
    // Captures by reference, so each call reads the present counts, in the order root, left,
    // right, deep.
    const auto counts = [&] { return std::vector<int>{root->layouts, left->layouts, right->layouts, deep->layouts}; };
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 1}));

    deep->setNeedsLayout(); // marked deep down: only it is laid out again
    root->layoutIfNeeded();
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 2}));

    // A view marked while a pass is under way, in a branch already walked, is laid out by the next pass.
    right->onLayout = [&] { deep->setNeedsLayout(); };
    right->setNeedsLayout();
    // The pass walks left before right, so by the time right's hook marks deep, left's branch is
    // done. Deep stays at 2 and its mark survives for the next pass.
    root->layoutIfNeeded();
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 2, 2}));
    // Without this the hook would mark deep again when right is laid out for its new subview
    // further down, and upset the count.
    right->onLayout = nullptr;
    root->layoutIfNeeded();
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 2, 3}));

    // A branch marked while detached is reached once it is attached again.
    deep->removeFromSuperview();
    // The new size marks deep while it has no parent to pass the mark on to. The root's next pass
    // cannot reach it, so its count goes from 3 to 4 only after it is attached to right.
    deep->setFrame({0, 0, 20, 20});
    root->layoutIfNeeded();
    right->addSubview(deep);
    root->layoutIfNeeded();
    EXPECT_EQ(deep->layouts, 4);
    EXPECT_EQ(right->layouts, 3) << "the new parent is laid out for its new subview";
}

TEST(HitTestTest, SkipsHiddenTransparentAndNonInteractiveViews)
{
    struct Case {
        const char* what;
        std::function<void(View&)> change;
        bool topIsHit;
    };
    const Case cases[] = {
        {"plain", [](View&) {}, true},
        {"hidden", [](View& v) { v.setHidden(true); }, false},
        {"alpha below 0.01", [](View& v) { v.setAlpha(0.005); }, false},
        {"alpha at 0.01", [](View& v) { v.setAlpha(0.01); }, true},
        {"no interaction", [](View& v) { v.setUserInteractionEnabled(false); }, false},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh window and views, so one change cannot leak into the next. Both
        // views cover the touched point, so a skipped top view lets the touch fall to the one
        // below.
        ui::Window window(Rect{0, 0, 320, 480});
        auto below = ui::make<View>(Rect{0, 0, 100, 100});
        auto top = ui::make<View>(Rect{0, 0, 100, 100});
        window.addSubview(below);
        window.addSubview(top);
        c.change(*top);
        EXPECT_EQ(window.hitTest({50, 50}), c.topIsHit ? top.get() : below.get()) << c.what;
    }
}

TEST(HitTestTest, SubviewsOutsideTheirParentAndDisabledControlsAreNotHit)
{
    ui::Window window(Rect{0, 0, 320, 480});
    auto parent = ui::make<View>(Rect{0, 0, 50, 50});
    auto sticking = ui::make<View>(Rect{40, 40, 50, 50});
    parent->addSubview(sticking);
    window.addSubview(parent);
    EXPECT_EQ(window.hitTest({45, 45}), sticking.get());
    // The point lies within sticking's own area, which runs from 40 to 90, but the search does not
    // enter a parent whose bounds miss the point. The window answers for itself when no subview
    // takes the touch.
    EXPECT_EQ(window.hitTest({70, 70}), &window) << "outside the parent's bounds";

    auto button = ui::make<ui::Button>(Rect{100, 100, 50, 50});
    window.addSubview(button);
    EXPECT_EQ(window.hitTest({120, 120}), button.get());
    button->setEnabled(false);
    EXPECT_EQ(window.hitTest({120, 120}), &window);
    auto label = ui::make<ui::Label>(Rect{200, 200, 50, 50}, "x");
    window.addSubview(label);
    EXPECT_EQ(window.hitTest({210, 210}), &window) << "labels take no touches";
}

TEST(DeviceTest, LayoutVariantsFollowTheDevice)
{
    struct Case {
        ui::Device device;
        const char* expected;
    };
    // The tablet gets the first suffix and the 568 point high phone the second; the other two
    // phones, shorter and taller, share the last.
    const Case cases[] = {{ui::Device::phone320x568(), "Main_2_5"},
                          {ui::Device::phone320x480(), "Main_2"},
                          {ui::Device::phone375x667(), "Main_2"},
                          {ui::Device::tablet768x1024(), "Main_iPad"}};
    for (const auto& c : cases) {
        ui::Device::use(c.device);
        EXPECT_EQ(ui::LayoutRegistry::variant("Main", "_iPad", "_2_5", "_2"), c.expected);
    }
    // The loop leaves the tablet in use, so the phone is put back before its pixel size is read:
    // 320 by 568 points at two pixels each.
    ui::Device::use(ui::Device::phone320x568());
    // The literal is split because a hex escape takes in all the hex digits after it, so "1136"
    // would otherwise become part of the multiplication sign's last byte.
    EXPECT_EQ(ui::Device::current().pixelSizeName(), "640\xC3\x97" "1136");
    EXPECT_EQ(ui::Device::phone320x568().withSystemVersion("8.1").systemMajorVersion(), 8);
}

} // namespace

namespace {

TEST(PlacementSwitchTest, HigherPriorityPlacementHolds)
{
    auto strip = ui::make<View>();
    ui::PlacementSwitch placement(strip, Rect{0, 100, 320, 40}, Rect{0, 200, 320, 40});
    EXPECT_EQ(strip->frame().minY(), 100);
    placement.setPriorities(250, 750);
    EXPECT_EQ(strip->frame().minY(), 200);
    placement.setPriorities(500, 500);
    // The second placement was in force just before, so a tie goes back to the first and does not
    // simply keep the current one.
    EXPECT_EQ(strip->frame().minY(), 100) << "a tie keeps the first";
}

} // namespace

namespace {

TEST(AttributedTextTest, RunsCutTheTextInUtf16Units)
{
    ui::AttributedText text("I \xF0\x9F\x98\x80 好 go"); // "I 😀 好 go": the emoji takes two units
    // Positions count UTF-16 units: "I" is 0, the emoji 2 and 3, 好 5 and "go" 7 and 8, with spaces
    // at 1, 4 and 6. Counting whole characters would shift the later runs by one.
    text.setColor(2, 2, ui::Color::red());         // the emoji
    text.setColor(5, 1, ui::Color::blue());        // 好
    text.setFont(7, 2, ui::Font::boldSystem(20));  // go
    const auto segments = text.segments();
    // The unstyled stretches between the runs are segments too: "I ", the emoji, a space, 好, a
    // space and "go". This check must stop the test on failure, as the lines below index into the
    // list.
    ASSERT_EQ(segments.size(), 6u);
    EXPECT_EQ(segments[1].text, "\xF0\x9F\x98\x80");
    EXPECT_EQ(segments[1].color, ui::Color::red());
    EXPECT_EQ(segments[3].text, "好");
    EXPECT_EQ(segments[3].color, ui::Color::blue());
    EXPECT_EQ(segments[5].text, "go");
    EXPECT_TRUE(segments[5].font->bold);
    // A segment outside the coloured runs holds no colour at all, which leaves it distinct from
    // one that was given a colour.
    EXPECT_FALSE(segments[4].color.has_value());
}

} // namespace
