/*
 * Follows pictures from encoded bytes through the cache to the objects that load and report them.
 * The first tests call EncodedImage and EVImageCache directly. The later ones run
 * LocalImageAsynLoader, ImageDataParser and ImageLoader, whose reports land in ParserReports or
 * LoaderReports, and wait on the counters there because the reports arrive later. The shared cache
 * is common to the whole process, so a test that relies on its content purges it first.
 */
#include "TestImages.h"
#include "TransferFixture.h"

#include "core/Book.h"
#include "core/MoreApplicationInfo.h"
#include "core/StoragePaths.h"
#include "core/request/RequestType.h"
#include "core/transfer/EVImageCache.h"
#include "core/transfer/ImageDataParser.h"
#include "core/transfer/ImageLoader.h"
#include "core/transfer/LocalImageAsynLoader.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/StorageFolders.h"

namespace image_cache_test {

class ImageCacheTest : public TransferFixture {
protected:
    // Returns the path as a string because the cache uses that same string as the key of a picture
    // loaded from a file.
    std::string pictureFile(const std::string& name, int width, int height)
    {
        const auto path = environment.home() / name;
        writeFile(path, TestImages::png(width, height));
        return path.string();
    }
};

TEST_F(ImageCacheTest, EncodedImageKeepsBytesAndSizeAndRefusesWhatDoesNotDecode)
{
    const std::string png = TestImages::png(12, 5);
    ImagePtr image = EncodedImage::decode(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 12);
    EXPECT_EQ(image->height(), 5);
    EXPECT_EQ(image->bytes(), png);
    EXPECT_FALSE(EncodedImage::decode(""));
    EXPECT_FALSE(EncodedImage::decode("<html>not found</html>"));
    // Half a PNG still has its header with width and height at the front, so a readable size is
    // not enough: the pixel data must decode too.
    EXPECT_FALSE(EncodedImage::decode(png.substr(0, png.size() / 2))) << "a cut picture is no picture";
}

TEST_F(ImageCacheTest, PicturesOverThePixelBudgetAreRefusedBeforeDecoding)
{
    struct Case {
        int width;
        int height;
        bool kept;
    };
    // 4096 x 4096 is 16777216 pixels and is still kept, while one more column makes 16781312 and
    // is refused. The 1 x 16384 strip shows that the area counts, not the longer side.
    for (const Case& c : {Case{4096, 4096, true}, Case{4097, 4096, false}, Case{1, 16384, true}}) {
        const std::string png = TestImages::blankPng(c.width, c.height);
        EXPECT_EQ(EncodedImage::decode(png) != nullptr, c.kept) << c.width << "x" << c.height;
    }
    const auto file = environment.home() / "Caches" / "huge.png";
    writeFile(file, TestImages::blankPng(4100, 4100));
    EVImageCache cache;
    // Passing true asks for the picture to be cached, so the lookup below would find it if refusal
    // came after storing.
    EXPECT_FALSE(cache.imageWithFilePath(file.string(), true));
    EXPECT_FALSE(cache.imageWithKey(file.string())) << "a refused picture is never cached";
}

TEST_F(ImageCacheTest, ResourceNameWithAndWithoutEndingIsOnePictureAndFalseKeepsNothing)
{
    const auto root = environment.home() / "resources";
    writeFile(root / "icons" / "star.png", TestImages::png(4, 4));
    fnd::StorageFolders::setResourceRoot(root);
    EVImageCache cache;
    // With false the picture is returned but not stored, which is why the count stays at zero.
    EXPECT_FALSE(cache.imageNamed("icons/star", false) == nullptr);
    EXPECT_EQ(cache.count(), 0u);
    ImagePtr first = cache.imageNamed("icons/star", true);
    ASSERT_TRUE(first);
    // The same pointer comes back for both spellings, so the name without an ending shares the
    // entry stored under "icons/star.png". The two failed lookups below add nothing, and the count
    // stays at one.
    EXPECT_EQ(cache.imageNamed("icons/star.png", true), first);
    EXPECT_EQ(cache.imageWithKey("icons/star.png"), first);
    EXPECT_FALSE(cache.imageNamed("icons/missing", true));
    EXPECT_FALSE(cache.imageNamed("../outside", true));
    EXPECT_EQ(cache.count(), 1u);
}

TEST_F(ImageCacheTest, FilePicturesAreServedFromTheCacheUntilRemoved)
{
    const std::string path = pictureFile("a.png", 6, 6);
    EVImageCache cache;
    ImagePtr cached = cache.imageWithFilePath(path, true);
    ASSERT_TRUE(cached);
    // The file now holds a 9 x 9 picture, but a cached path is answered without reading the file
    // again. Callers that replace a file have to remove its key to see the new content.
    writeFile(path, TestImages::png(9, 9));
    EXPECT_EQ(cache.imageWithFilePath(path, true), cached) << "a changed file keeps its cached picture";
    cache.removeImageForKey(path);
    EXPECT_EQ(cache.imageWithFilePath(path, true)->width(), 9);

    writeFile(path, "not a picture");
    // Without emptying the cache the 9 x 9 picture would be served again and the broken file never
    // read.
    cache.removeAllImages();
    EXPECT_FALSE(cache.imageWithFilePath(path, true));
    EXPECT_EQ(cache.count(), 0u);
}

TEST_F(ImageCacheTest, RemovalsByUseAndByPicture)
{
    EVImageCache cache;
    // This pointer keeps the picture in use outside the cache for the whole test, so
    // removeUnusedImages() has to spare both of its entries.
    ImagePtr held = EncodedImage::decode(TestImages::png(3, 3));
    cache.addImage(held, "held");
    cache.addImage(held, "held again");
    // The temporary pointer is gone after this statement, which leaves the cache as the sole owner
    // and makes the picture unused.
    cache.addImage(EncodedImage::decode(TestImages::png(2, 2)), "only cached");
    // A null picture is ignored, so the count below is three.
    cache.addImage(nullptr, "nothing");
    EXPECT_EQ(cache.count(), 3u);
    cache.removeUnusedImages();
    EXPECT_FALSE(cache.imageWithKey("only cached"));
    EXPECT_EQ(cache.imageWithKey("held"), held);
    // Removing by picture drops both keys that lead to it, and the byte total returns to zero with
    // them.
    cache.removeImage(held);
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.totalBytes(), 0u);
}

TEST_F(ImageCacheTest, ByteBoundEvictsTheLeastRecentlyUsedPicture)
{
    ImagePtr a = EncodedImage::decode(TestImages::png(20, 20));
    ImagePtr b = EncodedImage::decode(TestImages::png(20, 21));
    ImagePtr c = EncodedImage::decode(TestImages::png(20, 22));
    // The bound is one byte short of all three pictures, so two of them fit together and the third
    // forces one out.
    EVImageCache cache(a->cost() + b->cost() + c->cost() - 1);
    cache.addImage(a, "a");
    cache.addImage(b, "b");
    cache.imageWithKey("a");  // a is now more recent than b
    // The lookup above made b the oldest entry, so b gives way to c although a was added first.
    cache.addImage(c, "c");
    EXPECT_EQ(cache.imageWithKey("a"), a);
    EXPECT_FALSE(cache.imageWithKey("b"));
    EXPECT_EQ(cache.imageWithKey("c"), c);
    EXPECT_LE(cache.totalBytes(), a->cost() + b->cost() + c->cost() - 1);

    // A picture that costs more than the whole bound is not stored at all.
    EVImageCache tiny(10);
    tiny.addImage(a, "too big");
    EXPECT_EQ(tiny.count(), 0u);
}

TEST_F(ImageCacheTest, SharedCacheIsNewAfterPurge)
{
    auto first = EVImageCache::sharedImageCache();
    first->addImage(EncodedImage::decode(TestImages::png(2, 2)), "k");
    EXPECT_EQ(EVImageCache::sharedImageCache(), first);
    EVImageCache::purgeSharedImageCache();
    EXPECT_EQ(EVImageCache::sharedImageCache()->count(), 0u);
}

// Keeps the latest report, with counters to wait on. The type and userData are read from the
// parser, as the result carries just the picture, and a type of -1 means that nothing has finished
// yet.
class ParserReports : public DataParserDelegate {
public:
    void parserDidFail(const std::shared_ptr<DataParser>&, const RequestErrorPtr&) override { ++failures; }
    void parserDidFinish(const std::shared_ptr<DataParser>& parser, const RequestObject& result) override
    {
        ++finishes;
        type = parser->requestType();
        image = result.object<const EncodedImage>();
        userData = parser->userData;
    }
    int failures = 0;
    int finishes = 0;
    int type = -1;
    ImagePtr image;
    RequestObject userData;
};

TEST_F(ImageCacheTest, LocalCoverIsReadOnAQueueAndReportedOnTheMainLoop)
{
    // Starts from an empty shared cache, so the picture found there at the end must have been put
    // there by this loader.
    EVImageCache::purgeSharedImageCache();
    auto book = std::make_shared<Book>();
    book->imageSrc = "c1.png";
    writeFile(book->imageCacheKey(), TestImages::png(7, 3));
    auto reports = std::make_shared<ParserReports>();
    auto loader = std::make_shared<LocalImageAsynLoader>(book, reports);
    fnd::OperationQueue queue("parsers");
    // The captured shared pointer keeps the loader alive until the queue has run it.
    queue.addOperation([loader] { loader->main(); });
    waitFor([&] { return reports->finishes == 1; });
    EXPECT_EQ(reports->type, kRequestTypeDownLoadBookImage);
    ASSERT_TRUE(reports->image);
    EXPECT_EQ(reports->image->width(), 7);
    EXPECT_EQ(reports->userData.object<Book>(), book);
    // The cache holds the same object that was reported, not a second decoding of the file.
    EXPECT_EQ(EVImageCache::sharedImageCache()->imageWithKey(book->imageCacheKey()), reports->image);

    // The owner's class decides the reported type: a Book gave the cover type, this one gives the
    // application picture type. A missing file still counts as a finish, so the delegate has to
    // check the picture for null.
    auto info = std::make_shared<MoreApplicationInfo>();
    info->imagePath = "missing.png";
    auto missing = std::make_shared<LocalImageAsynLoader>(info, reports);
    queue.addOperation([missing] { missing->main(); });
    waitFor([&] { return reports->finishes == 2; });
    EXPECT_EQ(reports->type, kRequestTypeDownloadImg);
    EXPECT_FALSE(reports->image) << "a missing picture is reported as null";
}

TEST_F(ImageCacheTest, DownloadedApplicationPictureIsWrittenOnlyWhenItDecodes)
{
    auto reports = std::make_shared<ParserReports>();
    auto info = std::make_shared<MoreApplicationInfo>();
    // The path tries to climb out of the picture folder. The checks below find the file directly
    // inside appImage.
    info->imagePath = "../../escape.png";
    const std::string png = TestImages::png(5, 5);
    auto parser = std::make_shared<ImageDataParser>(png, kRequestTypeDownloadImg, reports);
    // The parser is built from bytes and a type alone, so userData must be set before main() runs:
    // the info in it determines where the file goes.
    parser->userData = info;
    parser->main();
    waitFor([&] { return reports->finishes == 1; });
    ASSERT_TRUE(reports->image);
    const std::string file = *EVGetPathWithType(EVPathTypeAppImage, std::shared_ptr<const MoreApplicationInfo>(info));
    EXPECT_EQ(readFile(file), png);
    EXPECT_EQ(std::filesystem::path(file).parent_path().filename(), "appImage") << "the name stays in its folder";

    auto other = std::make_shared<MoreApplicationInfo>();
    other->imagePath = "page.png";
    // An error page in place of a picture ends as a finish with null, and no file is left that
    // could later pass for a picture.
    auto page = std::make_shared<ImageDataParser>("<html>500</html>", kRequestTypeDownloadImg, reports);
    page->userData = other;
    page->main();
    waitFor([&] { return reports->finishes == 2; });
    EXPECT_FALSE(reports->image);
    EXPECT_FALSE(std::filesystem::exists(
        *EVGetPathWithType(EVPathTypeAppImage, std::shared_ptr<const MoreApplicationInfo>(other))));
}

// count rises with both kinds of report, so a test can wait for the next one without knowing how
// it ends.
class LoaderReports : public ImageLoaderDelegate {
public:
    void imageDidLoad(const ImagePtr& picture, const std::shared_ptr<ImageLoader>&) override { image = picture; ++count; }
    void imageDidFailedLoad(const std::shared_ptr<ImageLoader>&) override { ++failures; ++count; }
    ImagePtr image;
    int failures = 0;
    int count = 0;
};

TEST_F(ImageCacheTest, ImageLoaderReportsPicturesAndFailsOnEverythingElse)
{
    server.setFile("/banner.png", fileOf(TestImages::png(30, 10)));
    // This path answers with bytes that are no picture, while /absent.png is never set up. Both
    // have to end in imageDidFailedLoad().
    server.setFile("/error.png", fileOf("<html>oops</html>"));
    auto reports = std::make_shared<LoaderReports>();
    auto good = std::make_shared<ImageLoader>(url("/banner.png"), reports);
    good->tag = 3;
    good->start();
    waitFor([&] { return reports->count == 1; });
    ASSERT_TRUE(reports->image);
    EXPECT_EQ(reports->image->width(), 30);

    for (const char* path : {"/error.png", "/absent.png"}) {
        auto bad = std::make_shared<ImageLoader>(url(path), reports);
        // Read before start(), so that the wait is for exactly one further report.
        const int before = reports->count;
        bad->start();
        waitFor([&] { return reports->count == before + 1; });
    }
    EXPECT_EQ(reports->failures, 2);

    auto cancelled = std::make_shared<ImageLoader>(url("/banner.png"), reports);
    cancelled->start();
    // Cancelled before the test waits for anything. The count stays at three, one picture and two
    // failures, so a cancelled loader reports neither way.
    cancelled->cancel();
    settle();
    EXPECT_EQ(reports->count, 3);
}

}  // namespace image_cache_test
