// A demo work's WebM played by Qt Multimedia into the kit's movie view and painted: the card's colour fills
// the picture, fitted with its aspect on black.
#include "democontent/DemoDubbing.h"
#include "host/qt/media/QtMediaDevices.h"
#include "platform/ui/MovieView.h"
#include "support/TempDir.h"

#include "../PaintFixture.h"

#include <nlohmann/json.hpp>

#include <QColor>
#include <QCoreApplication>
#include <chrono>

namespace movie_paint_test {

// Joins the painting fixture's view tree and loop driver with real Qt media devices, so that a
// decoded picture can be checked in the rendered pixels.
class MoviePaintTest : public hosttest::PaintFixture {
protected:
    MoviePaintTest() { devices = qthost::QtMediaDevices::install(); }
    // The destructor's body runs before the members go, so the devices are uninstalled while
    // `devices` still holds them.
    ~MoviePaintTest() override { media::MediaDevices::install(nullptr); }

    // Turns Qt's event queue and the kit's run loop in alternation, because the movie needs both
    // to move on. The condition is asked once more at the end, so one met during the last turn
    // still counts.
    bool spin(const std::function<bool()>& done, double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            driver.loop().runOnce();
        }
        return done();
    }

    std::shared_ptr<qthost::QtMediaDevices> devices;
    TempDir scratch{"parlora-moviepaint"};
};

int distance(QColor a, QColor b)
{
    // The sum runs from 0 for equal colours to 765 between black and white; alpha is left out.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST_F(MoviePaintTest, ADemoWebmPaintsItsCardColourAspectFitOnBlack)
{
    const nlohmann::json work = {{"id", 1}, {"cname", "海底总动员"}, {"actorName", "Nemo"}, {"realName", "韩梅梅"},
                                 {"dubbingInfoId", 506}};
    // The work's id 1 names the video file `1.webm`, while its dubbing id 506 picks the card's
    // colour looked up below.
    democontent::DemoDubbing(scratch.path(), scratch.path() / "work", "en-us").write({{"works", {work}}});
    const auto video = scratch.path() / "files" / "dubbing" / "videos" / "1.webm";
    ASSERT_TRUE(std::filesystem::exists(video));

    auto movie = devices->makeMoviePlayer("file://" + video.string());
    auto view = std::make_shared<ui::MovieView>(root->bounds());
    view->setPlayer(movie);
    root->addSubview(view);
    movie->prepareToPlay();
    movie->play();
    // A picture must be there before the test goes on, since its width is read through the pointer
    // below.
    ASSERT_TRUE(spin([&] { return movie->currentPicture() != nullptr; }, 20.0)) << "no picture arrived";
    EXPECT_TRUE(movie->isReadyForDisplay() || spin([&] { return movie->isReadyForDisplay(); }, 5.0));
    EXPECT_EQ(movie->currentPicture()->width, democontent::DemoDubbing::kWidth);

    const auto png = scratch.path() / "movie.png";
    ASSERT_TRUE(render().save(QString::fromStdString(png.string())));
    const QImage shot(QString::fromStdString(png.string()));
    ASSERT_FALSE(shot.isNull());
    const ui::Rect picture = view->pictureRect(democontent::DemoDubbing::kWidth, democontent::DemoDubbing::kHeight);
    // The picture takes the full width of 320 and 240 of the height, with 164 left above it.
    // Centred in 568 points, that is (568 - 240) / 2 = 164.
    EXPECT_EQ(picture, (ui::Rect{0, 164, 320, 240}));
    const QColor card(QString::fromStdString(democontent::DemoDubbing::colourOf(506)));
    // Points are doubled to reach pixels of the rendered image. The colour has been through video
    // coding, so a summed difference below 60 passes, while the black around the picture is
    // painted directly and must match exactly.
    EXPECT_LT(distance(shot.pixelColor(2 * 10, 2 * (164 + 20)), card), 60) << "the card's corner";
    EXPECT_LT(distance(shot.pixelColor(2 * 300, 2 * (164 + 220)), card), 60) << "the card's other corner";
    EXPECT_EQ(distance(shot.pixelColor(2 * 160, 2 * 80), Qt::black), 0) << "black above the fitted picture";
    EXPECT_EQ(distance(shot.pixelColor(2 * 160, 2 * 480), Qt::black), 0) << "and below it";
    movie->stop();
    // The condition never holds, so this simply runs both loops for 0.3 s and lets events left
    // over from the stop arrive while the player and view still exist.
    spin([] { return false; }, 0.3);
}

}  // namespace movie_paint_test
