// The ring progress view: its limits, its notification on reaching 1, its picture and its opening.
#include "exams/views/RingImageProgressView.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/ScreenTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace examstest {
namespace ring_image_progress_view_test {

// Checks a ring-shaped progress view by setting its values and reading back its layers, its
// picture and the notifications it posts. Each test starts with a fresh 100 by 100 ring and an
// observer that records the sender of every completion notice. Geometry is read after a layout
// pass, while the opening animation is followed by advancing the test driver's clock. Some tests
// make a second ring to compare settings or constructors.
class RingImageProgressViewTest : public testsupport::ScreenTest {
protected:
    RingImageProgressViewTest()
    {
        ring = std::make_shared<RingImageProgressView>(ui::Rect{0, 0, 100, 100});
        // No sender is named, so notices from rings created inside a test are recorded as well.
        // Storing the sender shows which ring posted.
        token = fnd::NotificationCenter::defaultCenter().addObserver(
            RingImageProgressView::kCompletedNotification, nullptr,
            [this](const fnd::Notification& note) { posts.push_back(note.object); });
    }
    // The observer's closure holds a pointer to this fixture, so it must be removed before the
    // fixture goes away.
    ~RingImageProgressViewTest() override { fnd::NotificationCenter::defaultCenter().removeObserver(token); }
    std::shared_ptr<RingImageProgressView> ring;
    fnd::ObserverToken token;
    std::vector<const void*> posts;
};

TEST_F(RingImageProgressViewTest, ReachingOnePostsOnceAtTheCallThatReachesIt)
{
    ring->imageView();
    ring->setProgress(0.5f);
    EXPECT_TRUE(posts.empty());
    EXPECT_NEAR(ring->progressLayer()->strokeEnd, 0.5, 1e-6);
    ring->setProgress(1);
    // Setting 1 again must not post again: the list below still holds a single entry.
    ring->setProgress(1);
    EXPECT_EQ(posts, std::vector<const void*>{ring.get()});
    EXPECT_TRUE(ring->progressLayer()->disablesActions);
    EXPECT_TRUE(ring->progressLayer()->animationKeys().empty());

    auto over = std::make_shared<RingImageProgressView>(ui::Rect{0, 0, 100, 100});
    over->imageView();
    // A value above 1 counts as reaching it. The total becomes 2, one from each ring, and the
    // stroke stops at 1.0.
    over->setProgress(1.2f);
    EXPECT_EQ(posts.size(), 2u);
    EXPECT_EQ(over->progressLayer()->strokeEnd, 1.0) << "a full ring";
}

TEST_F(RingImageProgressViewTest, RadiusAndThicknessKeepTheirLimitsAndDefaults)
{
    EXPECT_EQ(ring->radius(), 50u);
    EXPECT_EQ(ring->progressBorderThickness(), 10u);
    ring->setRadius(200);
    // 200 doesn't fit a view 100 wide, so the radius reads 50, half the width.
    EXPECT_EQ(ring->radius(), 50u);
    ring->setRadius(30);
    EXPECT_EQ(ring->radius(), 30u);
    ring->setProgressBorderThickness(2000);
    // An oversized thickness gives the default of 10, not the nearest allowed value.
    EXPECT_EQ(ring->progressBorderThickness(), 10u);
    ring->setProgressBorderThickness(4);
    EXPECT_EQ(ring->progressBorderThickness(), 4u);
    ring->setRadius(0);
    EXPECT_EQ(ring->radius(), 50u) << "a stored 0 reads as the default";
}

TEST_F(RingImageProgressViewTest, LayersAreCentredAndTheArcSitsInsideOrOutsideThePicture)
{
    ring->setRadius(40);
    ring->setImageToUpload(ui::Image::named("yc_paperList_download"));
    ring->layoutIfNeeded();
    // The centre is at 50, so a radius of 40 puts the picture at 50 - 40 = 10 with sides of 80.
    EXPECT_EQ(ring->imageView().frame(), (ui::Rect{10, 10, 80, 80}));
    EXPECT_EQ(ring->imageView().layer().cornerRadius, 40);
    EXPECT_EQ(ring->imageView().layer().circularMaskScale, 0.0) << "hidden until shown";
    EXPECT_EQ(ring->trackLayer()->opacity, 0);
    const ui::ArcPath arc = *ring->progressLayer()->arc;
    EXPECT_EQ(arc.center, (ui::Point{50, 50}));
    // The stroke is 5 wide and centred on its path, so pulling the path in by 2.5 to 37.5 puts its
    // outer edge exactly on the picture's edge at 40.
    EXPECT_EQ(arc.radius, 40 - 2.5);
    EXPECT_DOUBLE_EQ(arc.startAngle, -M_PI / 2);
    EXPECT_DOUBLE_EQ(arc.endAngle - arc.startAngle, 2 * M_PI);
    EXPECT_EQ(ring->progressLayer()->lineWidth, 5);
    EXPECT_EQ(ring->progressLayer()->strokeColor, ui::Color::rgb(239, 239, 239));
    ring->isOutLine = true;
    // The flag is a plain field and triggers nothing by itself, so a new layout has to be
    // requested. The path then moves to 42.5 and the stroke's inner edge touches the picture.
    ring->setNeedsLayout();
    ring->layoutIfNeeded();
    EXPECT_EQ(ring->progressLayer()->arc->radius, 40 + 2.5);
}

TEST_F(RingImageProgressViewTest, TheCompletePictureReplacesThePictureOnlyWhenAsked)
{
    const ui::Image download = ui::Image::named("yc_paperList_download");
    ring->setImageToUpload(download);
    ring->setProgress(1);
    EXPECT_EQ(ring->imageView().image(), download);

    auto changing = std::make_shared<RingImageProgressView>(ui::Rect{0, 0, 100, 100});
    // Set before progress reaches 1, since the picture is swapped at that moment.
    changing->needChangeIamge = true;
    changing->setImageToUpload(download);
    changing->setProgress(1);
    EXPECT_EQ(changing->imageView().image()->name, "yc_paperList_complete");
    EXPECT_EQ(changing->imageToUpload(), download) << "the kept picture stays";
}

TEST_F(RingImageProgressViewTest, ShowOpensTheDiscOverlayAndPicture)
{
    // Made without a frame, the ring has the overlay switched on and show() puts it in the window.
    auto full = std::make_shared<RingImageProgressView>();
    EXPECT_TRUE(full->showOverlay);
    full->show();
    EXPECT_EQ(full->superview(), &driver().window());
    ASSERT_TRUE(full->overlayLayer());
    EXPECT_EQ(full->imageView().layer().circularMaskScale, 1.0);
    // Read before the clock moves, so the opening is still at its first frame.
    EXPECT_NEAR(full->trackLayer()->presentationValue("transform.scale"), 0, 1e-6);
    driver().advance(0.1);
    const double halfway = full->trackLayer()->presentationValue("transform.scale");
    EXPECT_GT(halfway, 0.5) << "ease-out runs ahead";
    EXPECT_LT(halfway, 1);
    // Together with the earlier step this makes 0.3, by which time scale and opacity have settled
    // at their final values.
    driver().advance(0.2);
    EXPECT_EQ(full->trackLayer()->presentationValue("transform.scale"), 1);
    EXPECT_EQ(full->trackLayer()->presentationValue("opacity"), 1);
    EXPECT_EQ(full->overlayLayer()->presentationValue("opacity"), 1);

    ring->show();
    EXPECT_FALSE(ring->overlayLayer()) << "made with a frame: no overlay";
}

}  // namespace ring_image_progress_view_test
} // namespace examstest
