/*
 * Loads pictures over HTTP through the image cache with the fetcher installed, from a local test
 * server. Loading finishes later through a callback, so each test waits for the outcome before it
 * checks the picture, the error text and what the cache kept.
 */
#include "core/UrlPictureFetcher.h"

#include "transfer/TestImages.h"
#include "transfer/TransferFixture.h"

#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageCatalog.h"
#include "platform/ui/ImageView.h"

#include <optional>

namespace url_picture_fetcher_test {

// The cache is shared by the process, so it is reset before the fetcher is installed and again at
// the end; a picture kept by one test would otherwise answer a load in the next.
class UrlPictureFetcherTest : public TransferFixture {
protected:
    UrlPictureFetcherTest()
    {
        ui::ImageCache::reset();
        UrlPictureFetcher::install();
    }
    ~UrlPictureFetcherTest() override { ui::ImageCache::reset(); }

    struct Outcome {
        std::optional<ui::Image> image;
        std::string error;
    };
    Outcome load(const std::string& address)
    {
        // The outer optional tells "no answer yet" from an answer without a picture, which is what
        // a refusal looks like. Waiting on the image alone would never see a refusal.
        std::optional<Outcome> outcome;
        ui::ImageCache::shared().load(address, [&](std::optional<ui::Image> image, const std::string& error) {
            outcome = Outcome{std::move(image), error};
        });
        waitFor([&] { return outcome.has_value(); });
        return outcome.value_or(Outcome{});
    }
};

TEST_F(UrlPictureFetcherTest, APictureFromTheServerShowsInAnImageView)
{
    server.setFile("/covers/book.png", fileOf(TestImages::png(40, 30)));
    auto view = ui::make<ui::ImageView>(ui::Rect{0, 0, 80, 60});
    // Starts as a text the fetcher does not send, so an empty string afterwards proves that the
    // callback ran.
    std::string error = "not heard";
    ui::ImageCache::shared().setImage(*view, url("/covers/book.png"), std::nullopt,
                                      [&](std::optional<ui::Image>, const std::string& e) { error = e; });
    waitFor([&] { return view->image().has_value(); });
    EXPECT_EQ(error, "");
    EXPECT_EQ(ui::ImageCatalog::shared().sizeOf(*view->image()), (ui::Size{40, 30}));
    EXPECT_TRUE(ui::ImageCache::shared().cachedImage(url("/covers/book.png")).has_value()) << "kept for next time";
}

TEST_F(UrlPictureFetcherTest, RefusesWhatIsNoPictureWithinTheBudgetAndKeepsNothing)
{
    // The limit is 4096 on each side and inclusive: 4096 passes, 4097 does not. The other side is
    // tiny, so it must be the long side, not the pixel count, that causes the refusal.
    server.setFile("/wide.png", fileOf(TestImages::png(4097, 2)));
    server.setFile("/high.png", fileOf(TestImages::png(2, 4097)));
    server.setFile("/largest.png", fileOf(TestImages::png(4096, 1)));
    // The path ends in .png, so the refusal has to come from the content.
    server.setFile("/page.png", fileOf("<html>not a picture</html>"));
    struct Case {
        std::string address;
        bool shown;
        std::string error;
    };
    const Case cases[] = {
        {url("/largest.png"), true, ""},
        {url("/wide.png"), false, "the picture is larger than 4096 by 4096 pixels"},
        {url("/high.png"), false, "the picture is larger than 4096 by 4096 pixels"},
        {url("/page.png"), false, "the data is no picture"},
        {url("/missing.png"), false, "the picture server answered 404"},
        {"ftp://127.0.0.1/book.png", false, "only http and https pictures are fetched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const Outcome outcome = load(c.address);
        EXPECT_EQ(outcome.image.has_value(), c.shown);
        EXPECT_EQ(outcome.error, c.error);
        // A refused address must leave no cache entry, while the accepted one is kept.
        EXPECT_EQ(ui::ImageCache::shared().cachedImage(c.address).has_value(), c.shown);
    }
}

}  // namespace url_picture_fetcher_test
