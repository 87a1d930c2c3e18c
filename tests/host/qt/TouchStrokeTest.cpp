/*
 * These tests check the list of timed points a parsed flow step turns into. Each one parses a
 * one-step YAML text, hands the step to `TouchStroke::pathFor` with a start point, the view's
 * frame and a 320 x 568 screen, then looks at the first and last points. No touch is sent and no
 * time passes, since `at` is just a number of seconds from the touch down.
 */
#include "host/qt/flow/FlowParser.h"
#include "host/qt/flow/TouchStroke.h"

#include <gtest/gtest.h>

namespace touch_stroke_test {

using qthost::FlowParser;
using qthost::TouchStroke;

// The path of the one step in `yaml`, started at (100, 200) on a view of 80 x 40 points around it.
std::vector<TouchStroke::Point> pathOf(const std::string& yaml, ui::Rect frame = {60, 180, 80, 40})
{
    const auto flow = FlowParser::parse(yaml);
    EXPECT_TRUE(flow.error.empty()) << flow.error;
    // An empty path stands for a parse that gave no steps, so callers check the size before they
    // read its front or back.
    return flow.steps.empty() ? std::vector<TouchStroke::Point>{}
                              : TouchStroke::pathFor(flow.steps[0], {100, 200}, frame, {0, 0, 320, 568});
}

TEST(TouchStrokeTest, EachStrokeStartsAtItsPointAndIsLiftedWhereAndWhenItEnds)
{
    struct Case {
        std::string step;
        ui::Point lifted;
        double liftedAt;
        std::size_t moves; // between the touch down and the lift
    };
    // The frame spans x 60 to 140, so a release outside at x 220 lies 80 past its right edge. The
    // swipe to the left ends at 100 - 120 = -20, so a stroke may leave the screen.
    const std::vector<Case> cases = {
        {"- hold: {on: A, seconds: 1.5}", {100, 200}, 1.5, 0},
        {"- hold: {on: A, seconds: 1, release: outside}", {220, 200}, 1 + 6 * TouchStroke::kFrameSeconds, 5},
        {"- swipe: {on: A, direction: left}", {-20, 200}, TouchStroke::kSwipeSeconds, 9},
        {"- swipe: {on: A, direction: down, distance: 50}", {100, 250}, TouchStroke::kSwipeSeconds, 9},
        {"- drag: {on: A, by: \"30,-20\", seconds: 1}", {130, 180}, 1, 60},
        {"- drag: {on: A, by: \"30,-20\", seconds: 0}", {130, 180}, 0, 1},
    };
    for (const auto& c : cases) {
        const auto path = pathOf(c.step);
        // This has to stop the test: `size() - 2` below is unsigned and would wrap round for a
        // shorter path.
        ASSERT_GE(path.size(), 2u) << c.step;
        EXPECT_EQ(path.front().at, 0) << c.step;
        EXPECT_EQ(path.front().to.x, 100) << c.step;
        EXPECT_NEAR(path.back().to.x, c.lifted.x, 1e-9) << c.step;
        EXPECT_NEAR(path.back().to.y, c.lifted.y, 1e-9) << c.step;
        EXPECT_NEAR(path.back().at, c.liftedAt, 1e-9) << c.step;
        EXPECT_EQ(path.size() - 2, c.moves) << c.step;
        // Equal times are allowed, because the drag of zero seconds has all its points at 0.
        for (std::size_t i = 1; i < path.size(); ++i) EXPECT_GE(path[i].at, path[i - 1].at) << c.step;
    }
}

TEST(TouchStrokeTest, AHoldReleasedOutsideGoesToTheViewsLeftWhenTheScreenEndsOnItsRight)
{
    // The right edge is 200 + 110 = 310, only 10 short of the screen's 320, so the finger goes
    // left from x 200 instead.
    const auto path = pathOf("- hold: {on: A, release: outside}", {200, 180, 110, 40});
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back().to.x, 200 - TouchStroke::kOutsideDistance);
}

TEST(TouchStrokeTest, ADragFromAPointEndsAtTheOtherPoint)
{
    const auto flow = FlowParser::parse("- drag: {from: \"10,20\", to: \"300,20\"}");
    ASSERT_TRUE(flow.error.empty()) << flow.error;
    const auto path = TouchStroke::pathFor(flow.steps[0], flow.steps[0].point, {}, {0, 0, 320, 568});
    EXPECT_EQ(path.front().to.x, 10);
    EXPECT_EQ(path.back().to.x, 300);
    // The step gives no `seconds`, so this is the time a drag takes by default.
    EXPECT_NEAR(path.back().at, 0.5, 1e-9);
}

}  // namespace touch_stroke_test
