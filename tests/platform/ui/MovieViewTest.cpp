// The movie view fits its player's picture on black and holds the player weakly.
#include "platform/ui/MovieView.h"
#include "support/media/FakeMoviePlayer.h"

#include <gtest/gtest.h>

namespace movie_view_test {

// The smaller of the two scales wins. For 100x400 that is 568 / 400 = 1.42, giving 142x568 at x
// (320 - 142) / 2 = 89. 640x480 is halved and stands at y (568 - 240) / 2 = 164. A zero side gives
// an empty rectangle.
TEST(MovieViewTest, PicturesFitTheViewWithTheirAspectCentred)
{
    const ui::MovieView view({0, 0, 320, 568});
    const struct {
        int width, height;
        ui::Rect rect;
    } cases[] = {{320, 240, {0, 164, 320, 240}},
                 {640, 480, {0, 164, 320, 240}},
                 {100, 400, {89, 0, 142, 568}},
                 {0, 240, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(view.pictureRect(c.width, c.height), c.rect) << c.width << "x" << c.height;
    EXPECT_EQ(view.backgroundColor(), ui::Color::black());
}

TEST(MovieViewTest, ItShowsNothingWithoutAPlayerAndDoesNotKeepOne)
{
    ui::MovieView view({0, 0, 320, 568});
    EXPECT_EQ(view.currentPicture(), nullptr);
    auto loop = std::make_shared<fnd::RunLoop>();
    auto player = std::make_shared<media::FakeMoviePlayer>("file:///v.webm", media::FakeMovie{}, loop);
    view.setPlayer(player);
    EXPECT_EQ(view.player(), player);
    EXPECT_EQ(view.currentPicture(), nullptr) << "the fake player paints no picture";
    EXPECT_NE(view.describe().find("movie: no picture"), std::string::npos);
    // Drops the test's pointer, the last strong one; the view must then return null instead of a
    // dangling player.
    player.reset();
    EXPECT_EQ(view.player(), nullptr);
}

}  // namespace movie_view_test
