/*
 * Checks how the image catalog finds picture files by name below the resource root, turns their
 * pixel size into points and remembers what it has read. The fixture writes small PNG headers into
 * a temporary folder, makes that the resource root and clears the shared catalog; its destructor
 * undoes this, since root and catalog are shared by the whole program. Sizes once read are kept,
 * so a test that changes a file sees the old size until clear().
 */
#include "platform/foundation/StorageFolders.h"
#include "platform/ui/ImageCatalog.h"
#include "platform/ui/ImageView.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace image_catalog_test {

// Writes the start of a PNG file: signature and header chunk with the given pixel size.
void writePngHeader(const std::filesystem::path& file, unsigned width, unsigned height)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.write(reinterpret_cast<const char*>(signature), 8);
    const unsigned char chunk[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    out.write(reinterpret_cast<const char*>(chunk), 8);
    // Width and height go out highest byte first: 320 becomes 0, 0, 1, 64. The file ends after
    // them, at 24 bytes, so it can serve for reading a size but not for decoding a picture.
    for (unsigned v : {width, height}) {
        const unsigned char be[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                     static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
        out.write(reinterpret_cast<const char*>(be), 4);
    }
}

class ImageCatalogTest : public ::testing::Test {
protected:
    ImageCatalogTest()
    {
        // The @2x in the name means two pixels to a point, so this file counts as 44 × 30 points.
        writePngHeader(root / "Images" / "play@2x.png", 88, 60);
        writePngHeader(root / "Images" / "sub" / "banner.png", 320, 150);
        writePngHeader(root / "Images" / "PlayGray_iPad.png", 120, 120);
        writePngHeader(root / "Images" / "PlayGray.png", 60, 60);
        // The unnamed stream is closed at the end of the statement, so the text is on disk before
        // any test reads it.
        std::ofstream(root / "broken.png") << "not a png";
        fnd::StorageFolders::setResourceRoot(root);
        // Drops sizes and paths remembered from an earlier test, which had another root.
        ui::ImageCatalog::shared().clear();
    }
    ~ImageCatalogTest() override
    {
        // Runs before the members are destroyed, so the root no longer points to the temporary
        // folder when that goes.
        fnd::StorageFolders::setResourceRoot({});
        ui::ImageCatalog::shared().clear();
    }
    TempDir folder{"parlora-images"};
    std::filesystem::path root = folder.path();
};

TEST_F(ImageCatalogTest, FindsResourcesByNameAndReadsTheirSizeInPoints)
{
    auto& catalog = ui::ImageCatalog::shared();
    EXPECT_EQ(catalog.sizeOf(ui::Image::named("play@2x.png")), (ui::Size{44, 30}));
    EXPECT_EQ(catalog.sizeOf(ui::Image::named("play")), (ui::Size{44, 30})) << "the @2x file serves a bare name";
    EXPECT_EQ(catalog.sizeOf(ui::Image::named("banner.png")), (ui::Size{320, 150}));
    // A missing file and one that is no picture both give a zero size; callers get no error to
    // tell them apart.
    EXPECT_EQ(catalog.sizeOf(ui::Image::named("missing.png")), (ui::Size{}));
    EXPECT_EQ(catalog.sizeOf(ui::Image::named("broken.png")), (ui::Size{}));
    EXPECT_EQ(catalog.sizeOf(ui::Image::named("banner.png", {10, 10})), (ui::Size{10, 10})) << "a given size wins";
    // A path given in full comes back as it is, without a search below the resource root.
    EXPECT_EQ(catalog.pathOf(ui::Image::fromFile("/x/y.png")), std::filesystem::path("/x/y.png"));

    ui::ImageView view({5, 5, 0, 0}, ui::Image::named("play"));
    // Changes only the size; the origin stays at 5, 5.
    view.sizeToFit();
    EXPECT_EQ(view.frame(), (ui::Rect{5, 5, 44, 30}));
}

// Views ask for their picture's size at every layout and paint (a clock's label each second): the file is read
// once, so a resting screen opens no file. A file not there yet is looked for again; clear() reads anew.
TEST_F(ImageCatalogTest, AFilesSizeIsReadOnceAndAMissingFileIsLookedForAgain)
{
    auto& catalog = ui::ImageCatalog::shared();
    const auto word = root / "words" / "apple.png";
    const auto later = root / "words" / "tiger.png";
    writePngHeader(word, 200, 200);
    EXPECT_EQ(catalog.sizeOf(ui::Image::fromFile(word.string())), (ui::Size{200, 200}));
    EXPECT_EQ(catalog.sizeOf(ui::Image::fromFile(later.string())), (ui::Size{}));
    // The two files swap places: the one already measured goes away, and the one missed a moment
    // ago appears. The size must survive, the miss must not.
    std::filesystem::remove(word);
    writePngHeader(later, 120, 80);
    EXPECT_EQ(catalog.sizeOf(ui::Image::fromFile(word.string())), (ui::Size{200, 200})) << "not read again";
    EXPECT_EQ(catalog.sizeOf(ui::Image::fromFile(later.string())), (ui::Size{120, 80})) << "arrived since";
    // Forgets the kept size as well, so the removed file now counts as missing.
    catalog.clear();
    EXPECT_EQ(catalog.sizeOf(ui::Image::fromFile(word.string())), (ui::Size{}));
}

TEST_F(ImageCatalogTest, OneLookupForEveryVariantAndMissesAreRecordedWhenAsked)
{
    auto& catalog = ui::ImageCatalog::shared();
    struct Case {
        const char* name;
        const char* found; // relative to the root; empty for none
    };
    // The cases cover a full name, a name without its extension, a name served by its @2x file, a
    // path from the root and a bare name found in a subfolder. Plain PlayGray must not pick the
    // _iPad file. A name that climbs out of the root finds nothing.
    const Case cases[] = {
        {"PlayGray_iPad.png", "Images/PlayGray_iPad.png"}, {"PlayGray_iPad", "Images/PlayGray_iPad.png"},
        {"PlayGray", "Images/PlayGray.png"},               {"play.png", "Images/play@2x.png"},
        {"Images/sub/banner.png", "Images/sub/banner.png"}, {"banner", "Images/sub/banner.png"},
        {"../etc/passwd", ""},                              {"nothing_iPad.png", ""},
    };
    catalog.setRecordingMisses(true);
    for (const auto& c : cases) {
        // An empty entry needs its own branch, because joining it to the root would not give an
        // empty path.
        const auto expected = *c.found ? root / c.found : std::filesystem::path();
        EXPECT_EQ(catalog.resolve(c.name), expected) << c.name;
    }
    // The second request for this name, after resolve() in the loop, yet it is listed once.
    catalog.pathOf(ui::Image::named("nothing_iPad.png"));
    EXPECT_EQ(catalog.misses(), (std::vector<std::string>{"../etc/passwd", "nothing_iPad.png"}));
    catalog.setRecordingMisses(false);
    // This name has no file either, but it leaves the list at two. Switching off keeps what was
    // recorded; clear() empties it.
    catalog.resolve("other.png");
    EXPECT_EQ(catalog.misses().size(), 2u) << "no recording once switched off";
    catalog.clear();
    EXPECT_TRUE(catalog.misses().empty());
}

}  // namespace image_catalog_test
