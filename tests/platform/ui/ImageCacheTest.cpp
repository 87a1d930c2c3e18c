/*
 * Checks how a picture's size is read from its first bytes, and how the shared cache fetches,
 * stores and serves pictures by address. No network is used: the fixture's fetcher parks each
 * request in pending, and a test decides when and with what to reply, mostly through answer(). The
 * cache is a single shared object, so it is reset before and after each fixture test and pointed
 * at a temporary folder. Its files are written in the background, which is why tests call
 * synchronize() before they expect one on disk.
 */
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/ImageProbe.h"
#include "platform/ui/ImageView.h"
#include "support/TempDir.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace image_cache_test {

// Gives the four bytes with the highest first, as PNG stores its numbers: 13 becomes 0, 0, 0, 13.
// Building the string from a list of characters keeps the zero bytes.
std::string be32(std::uint32_t v)
{
    return {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
}

// The start of a PNG file: signature and header chunk of a w × h picture.
std::string pngHeader(std::uint32_t w, std::uint32_t h)
{
    // The literals are given with their lengths because one of them holds zero bytes, at which a
    // plain C string would end. The 13 is the size of the chunk's data: 4 for the width, 4 for the
    // height and 5 more. The closing zero stands in the checksum's place, so the probe must not
    // insist on a matching checksum.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) + std::string("\x08\x06\0\0\0", 5) +
           be32(0);
}

TEST(ImageProbeTest, ReadsSizesOfPicturesAndRefusesAnythingElse)
{
    EXPECT_EQ(ui::ImageProbe::pixelSize(pngHeader(40, 30)), (ui::Size{40, 30}));
    // A JPEG names the height before the width: 0x0020 is 32 and 0x0050 is 80, which makes a size
    // of 80 × 32.
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08\x00\x20\x00\x50", 17);
    EXPECT_EQ(ui::ImageProbe::pixelSize(jpeg), (ui::Size{80, 32}));
    EXPECT_EQ(ui::ImageProbe::pixelSize(std::string("GIF89a\x05\x00\x07\x00", 10)), (ui::Size{5, 7}));
    // A web page, a PNG cut off after its width (8 + 4 + 4 + 4 = 20 bytes), a PNG of width 0, a
    // JPEG that ends before its size, and no data. Each must give no size.
    for (const std::string& bad : {std::string("<html>not found</html>"), pngHeader(40, 30).substr(0, 20),
                                  pngHeader(0, 30), std::string("\xFF\xD8\xFF\xE0\x00\x01", 6), std::string()})
        EXPECT_FALSE(ui::ImageProbe::pixelSize(bad).has_value()) << bad.size();
}

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::ImageCache::reset();
        cache().setFolder(folder);
        // Keeps the callback instead of answering, so requests stay open until the test replies.
        // It captures the fixture, so it must not be called once the test is over.
        cache().setFetcher([this](const std::string& url, ui::ImageCache::FetchDone done) {
            ++fetches;
            pending.emplace_back(url, std::move(done));
        });
    }
    void TearDown() override
    {
        ui::ImageCache::reset();
    }
    // Asks for the shared cache on every call, so that no reference is held across a reset().
    ui::ImageCache& cache() { return ui::ImageCache::shared(); }
    void answer(std::optional<std::string> bytes)
    {
        // The list is moved out first: a callback that starts another load then adds to an empty
        // pending, not to the list being walked.
        auto all = std::move(pending);
        for (auto& [url, done] : all) done(bytes, bytes ? "" : "timed out");
    }

    testsupport::UiDriver ui;
    TempDir scratch{"parlora-imagecache"};
    // Not created here, so making the folder is left to the cache.
    std::filesystem::path folder = scratch.path() / "cache";
    int fetches = 0;
    std::vector<std::pair<std::string, ui::ImageCache::FetchDone>> pending;
};

TEST_F(ImageCacheTest, FetchesOnceStoresOnDiskAndServesLaterRequestsFromTheCache)
{
    const std::string url = "http://img.example/head/7.jpg";
    std::vector<std::optional<ui::Image>> got;
    auto record = [&](std::optional<ui::Image> image, const std::string&) { got.push_back(image); };
    cache().load(url, record);
    // Asked for while the first request is still open: it joins that one, so a single fetch serves
    // both callbacks.
    cache().load(url, record);
    EXPECT_EQ(fetches, 1);
    answer(pngHeader(64, 64));
    ASSERT_EQ(got.size(), 2u);
    ASSERT_TRUE(got[0]);
    EXPECT_EQ(got[0]->size, (ui::Size{64, 64}));
    ASSERT_TRUE(cache().synchronize());
    EXPECT_TRUE(std::filesystem::exists(cache().cachePathForKey(url)));
    // With memory empty the picture has to come from the stored file. The third result is there
    // without an answer() and without another fetch.
    cache().clearMemory();
    cache().load(url, record);
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(got.size(), 3u);
}

TEST_F(ImageCacheTest, DataThatIsNoPictureFailsAndIsNeverCached)
{
    const std::string url = "http://img.example/broken.png";
    std::string failure;
    cache().load(url, [&](std::optional<ui::Image> image, const std::string& error) {
        EXPECT_FALSE(image);
        failure = error;
    });
    // The fetch itself succeeds and passes an empty error, so the failure text checked below must
    // come from the cache's refusal of the bytes.
    answer(std::string("<html>502</html>"));
    EXPECT_FALSE(failure.empty());
    EXPECT_FALSE(std::filesystem::exists(cache().cachePathForKey(url)));
    EXPECT_FALSE(cache().cachedImage(url));
}

TEST_F(ImageCacheTest, ImageViewShowsThePlaceholderThenThePictureUnlessGivenAnotherAddress)
{
    auto view = ui::make<ui::ImageView>();
    const auto placeholder = ui::Image::named("sideView_placeholderImage.png");
    cache().setImage(*view, "http://img.example/a.png", placeholder);
    EXPECT_EQ(view->image(), placeholder);
    answer(pngHeader(10, 10));
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size, (ui::Size{10, 10}));

    cache().setImage(*view, "http://img.example/b.png", placeholder);
    cache().setImage(*view, "http://img.example/c.png", placeholder);
    // The first picture's request was taken out by answer(), so the front is b. Removing it leaves
    // c open.
    auto first = std::move(pending.front());
    pending.erase(pending.begin());
    first.second(pngHeader(20, 20), "");  // b arrives after c was asked for: not shown
    EXPECT_EQ(view->image(), placeholder);
    bool failed = false;
    cache().setImage(*view, "http://img.example/d.png", placeholder,
                     [&](std::optional<ui::Image> image, const std::string&) { failed = !image; });
    // Fails both open requests, c and d. A failed load leaves the placeholder in the view.
    answer(std::nullopt);
    EXPECT_TRUE(failed);
    EXPECT_EQ(view->image(), placeholder);
}

// A codec that reads every picture as 2 × 2 pixels.
struct TinyCodec : ui::ImageCodec {
    std::optional<ui::Bitmap> decode(std::string_view) const override
    {
        // Four pixels of 4 bytes make the 16. The input is not looked at, so a PNG that is only a
        // header still decodes.
        return ui::Bitmap{2, 2, std::vector<std::uint8_t>(16, 0xFF)};
    }
};

// A picture's file is written in the background: the picture is served at once as its pixels (a host never looks
// for a file not yet there), its stored date is known at once, memory cleared it is still served without a fetch,
// and the file, once written, bears that date.
TEST_F(ImageCacheTest, APictureIsServedAtOnceWhileItsFileIsWritten)
{
    ui::ImageCodec::install(std::make_shared<TinyCodec>());
    const std::string url = "http://img.example/head/8.jpg";
    std::optional<ui::Image> got;
    cache().load(url, [&](std::optional<ui::Image> image, const std::string&) { got = image; });
    answer(pngHeader(2, 2));
    // The codec is installed for the whole program, so it is taken out before the first ASSERT
    // that could end the test early.
    ui::ImageCodec::install(nullptr);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->pixels);
    // An empty path shows that the picture does not refer to a file that may not be written yet.
    EXPECT_TRUE(got->path.empty());
    const auto stored = cache().storedDate(url);
    ASSERT_TRUE(stored);
    cache().clearMemory();
    EXPECT_TRUE(cache().cachedImage(url));
    cache().load(url, {});
    EXPECT_EQ(fetches, 1);
    // The file must be complete before the reset below, or there would be nothing left to read
    // back.
    ASSERT_TRUE(cache().synchronize());
    cache().clearMemory();
    // Acts like a fresh start: the folder is set again but no fetcher, so what follows has to come
    // from disk.
    ui::ImageCache::reset();
    cache().setFolder(folder);
    // Compared in whole seconds, so a fraction lost in the file's date does not matter.
    EXPECT_EQ(std::floor(cache().storedDate(url).value_or(fnd::Date{}).secondsSince1970),
              std::floor(stored->secondsSince1970));
    EXPECT_TRUE(cache().cachedImage(url)) << "read from its file";
}

TEST_F(ImageCacheTest, AgeingClearsEverythingOnlyPastTheLimit)
{
    const std::string url = "http://img.example/head/9.jpg";
    ASSERT_TRUE(cache().store(url, pngHeader(8, 8)));
    ui.advance(300);
    // An age equal to the limit is not yet too old: 300 seconds keeps the picture, 301 clears it.
    EXPECT_FALSE(cache().clearIfOlderThan(url, 300));
    EXPECT_TRUE(cache().imageFromMemory(url));
    ui.advance(1);
    EXPECT_TRUE(cache().clearIfOlderThan(url, 300));
    EXPECT_FALSE(cache().imageFromMemory(url));
    EXPECT_FALSE(cache().storedDate(url)) << "cleared at once";
    // Memory and date are gone at once, but the file is removed in the background, so its absence
    // is checked only after this.
    ASSERT_TRUE(cache().synchronize());
    EXPECT_FALSE(std::filesystem::exists(cache().cachePathForKey(url)));
}

}  // namespace image_cache_test
