/*
 * Steps a CircularProgress ring through simulated time and checks when it is full, when its
 * delegate hears of the end, and what restart, stop and pause do to a running fill. The fixture
 * owns the driver, a screen and a recording delegate. Its make() connects a new ring to these, and
 * ticksUntilFinished() advances the clock in ring-sized steps. The last cases cover rings with a
 * fixed fraction, buttons without a ring and a delegate that overrides nothing.
 */
#include "platform/ui/ViewController.h"
#include "platform/ui/evkit/CircularProgress.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

namespace circular_progress_test {

// Keeps every reported id in order, so a test can see both how often and for which ring the end
// was reported.
struct Finished : CircularProgressDelegate {
    std::vector<std::string> ids;
    void circularProgressFinishedWithID(const std::string& id) override { ids.push_back(id); }
};

class CircularProgressTest : public ::testing::Test {
protected:
    std::shared_ptr<CircularProgress> make(const std::string& id)
    {
        auto ring = ui::make<CircularProgress>(ui::Rect{0, 0, 60, 60}, ui::Color::blue(), 3, id);
        ring->setDelegate(finished);
        screen->view().addSubview(ring);
        return ring;
    }
    // Ticks (0.1 s each) until the delegate hears of the end; -1 when it never does within `limit`.
    int ticksUntilFinished(CircularProgress& ring, int limit = 100)
    {
        // The list keeps the ids of earlier rings in the same test, so the end is recognised by
        // growth and not by the list being non-empty.
        const std::size_t before = finished->ids.size();
        for (int tick = 1; tick <= limit; ++tick) {
            ui.advance(0.1);
            if (finished->ids.size() > before) return tick;
            // Keeps the first tick at which the stroke is full. The delegate is checked first, so
            // a fill that is reported in the very tick it completes would leave fullAt at 0.
            fullAt = ring.ring()->strokeEnd >= 1 && fullAt == 0 ? tick : fullAt;
        }
        return -1;
    }

    testsupport::UiDriver ui;
    std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
    std::shared_ptr<Finished> finished = std::make_shared<Finished>();
    // Zero means "not full yet", so it has to be reset before each measured run.
    int fullAt = 0;
};

TEST_F(CircularProgressTest, TwoSecondsFillIn20TicksAndTheRecordingRingIn32)
{
    // Two seconds at 0.1 s a tick make 20 ticks. The recording ring needs 32 for the same
    // duration, which is 3.2 seconds.
    const std::pair<std::string, int> cases[] = {{"playProgress", 20}, {CircularProgress::kRecordProgressID, 32}};
    for (const auto& [id, ticks] : cases) {
        fullAt = 0;
        auto ring = make(id);
        ring->setDuration(2);
        ring->start();
        EXPECT_FALSE(ring->ring()->hidden);
        const int end = ticksUntilFinished(*ring);
        EXPECT_EQ(fullAt, ticks) << id;
        // The end is reported one or two ticks after the ring is full, so at tick 21 or 22 for the
        // first case.
        EXPECT_GE(end - fullAt, 1) << id;
        EXPECT_LE(end - fullAt, 2) << id;
        EXPECT_EQ(finished->ids.back(), id);
        EXPECT_TRUE(ring->ring()->hidden);
        EXPECT_DOUBLE_EQ(ring->ring()->strokeEnd, 0);
        EXPECT_FALSE(ring->isFilling());
    }
    EXPECT_EQ(finished->ids.size(), 2u);
}

TEST_F(CircularProgressTest, RestartingOrStoppingNeverReportsTheEarlierFill)
{
    auto ring = make("playProgress");
    ring->setDuration(1);
    ring->start();
    ui.advance(0.5);
    ring->start();  // from empty again
    EXPECT_DOUBLE_EQ(ring->ring()->strokeEnd, 0);
    // By now 1.45 s have passed since the first start, enough for that 1 s fill to have ended, but
    // only 0.95 s since the second. A report here could only come from the abandoned fill.
    ui.advance(0.95);
    EXPECT_TRUE(finished->ids.empty());
    ring->stop();
    EXPECT_TRUE(ring->ring()->hidden);
    ui.advance(5);
    EXPECT_TRUE(finished->ids.empty());
}

TEST_F(CircularProgressTest, PauseSuspendsTheTicksAndEmptiesTheRing)
{
    auto ring = make("playProgress");
    ring->setDuration(1);
    ring->start();
    ui.advance(0.3);
    ring->pause(true);
    EXPECT_DOUBLE_EQ(ring->ring()->strokeEnd, 0);
    ui.advance(3);
    EXPECT_TRUE(finished->ids.empty());
    ring->pause(false);
    // The 0.3 s before the pause do not count. Filling starts from empty, so it takes the full 10
    // ticks and at least one more before the report.
    EXPECT_GT(ticksUntilFinished(*ring), 10);
}

TEST_F(CircularProgressTest, StaticRingAndPlainButton)
{
    auto stat = ui::make<CircularProgress>(ui::Rect{0, 0, 60, 60}, ui::Color::blue(), 4, "word", 0.4);
    EXPECT_DOUBLE_EQ(stat->strokeEnd(), 0.4);
    EXPECT_DOUBLE_EQ(stat->ring()->strokeEnd, 0.4);
    // This gives 26. Half of the 4-point stroke lies outside that radius, so the ring reaches 28
    // of the 30 points available.
    EXPECT_DOUBLE_EQ(stat->ring()->arc->radius, 60 / 2.0 - 2 - 2);
    stat->setCircleBackgroundColor(ui::Color::red());
    ASSERT_NE(stat->backgroundDisc(), nullptr);
    EXPECT_EQ(stat->layer().sublayers().front().get(), stat->backgroundDisc());  // below the ring
    EXPECT_DOUBLE_EQ(stat->backgroundDisc()->arc->radius, 32);

    stat->setTrackColor(ui::Color::gray());
    ASSERT_NE(stat->track(), nullptr);
    // A reference to the live list, so the later size check sees the layers after the second track
    // colour: disc, track and ring.
    const auto& layers = stat->layer().sublayers();
    EXPECT_EQ(layers.back().get(), stat->ring()) << "the ring on top of its track";
    EXPECT_EQ(layers.end()[-2].get(), stat->track());
    EXPECT_DOUBLE_EQ(stat->track()->strokeEnd, 1) << "the whole circle";
    EXPECT_DOUBLE_EQ(stat->track()->arc->radius, stat->ring()->arc->radius);
    EXPECT_DOUBLE_EQ(stat->track()->lineWidth, 4);
    stat->setTrackColor(ui::Color::red());
    EXPECT_EQ(layers.size(), 3u) << "a new colour replaces the track";

    // Without a colour, width and id the view has no ring, and start, stop and the track colour
    // must all cope with that null ring.
    auto plain = ui::make<CircularProgress>(ui::Rect{0, 0, 60, 60});
    EXPECT_EQ(plain->ring(), nullptr);
    plain->setTrackColor(ui::Color::gray());
    EXPECT_EQ(plain->track(), nullptr) << "no ring, no track";
    plain->start();
    EXPECT_FALSE(plain->isFilling());
    plain->stop();
}

TEST_F(CircularProgressTest, DelegateWithoutTheOperationIsNotCalled)
{
    auto ring = make("playProgress");
    // Replaces the recording delegate with one that keeps the base's behaviour. The fill must
    // still end normally, and the replaced delegate must hear nothing.
    ring->setDelegate(std::make_shared<CircularProgressDelegate>());
    ring->setDuration(0.5);
    ring->start();
    ui.advance(1);
    EXPECT_FALSE(ring->isFilling());
    EXPECT_TRUE(finished->ids.empty());
}

}  // namespace circular_progress_test
