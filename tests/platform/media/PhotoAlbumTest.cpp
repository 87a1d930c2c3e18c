// The photo album lists the picture files of its folder oldest first and saves copies and camera frames as new
// numbered files.
#include "platform/foundation/Configuration.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/media/FrameDecoder.h"
#include "platform/media/PhotoAlbum.h"
#include "support/CodePictures.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace media {
namespace photo_album_test {

namespace fs = std::filesystem;

// A frame of one opaque colour (0xRRGGBB).
CameraFrame solid(int width, int height, std::uint32_t rgb)
{
    // The rows carry no padding, so a 4 by 3 frame takes 16 bytes a row and 48 in all.
    CameraFrame frame{width, height, width * 4, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    // The bytes of a pixel lie in the order blue, green, red, alpha: 0x3080C0 becomes C0 80 30 FF.
    for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
        frame.pixels[i] = std::uint8_t(rgb);
        frame.pixels[i + 1] = std::uint8_t(rgb >> 8);
        frame.pixels[i + 2] = std::uint8_t(rgb >> 16);
        frame.pixels[i + 3] = 255;
    }
    return frame;
}

// Each test gets a fresh fixture, so numbering starts again at IMG_0001. `dir` must stay declared
// before `album`, whose folder path is built from it.
class PhotoAlbumTest : public ::testing::Test {
protected:
    fs::path png(const std::string& name, std::uint32_t rgb = 0x3080C0)
    {
        // The picture lies beside the Album folder and not in it, so it is listed only once it has
        // been saved.
        const fs::path file = dir.path() / name;
        testsupport::writeFramePng(file, solid(4, 3, rgb));
        return file;
    }
    // Sets the file's modification time `minutesAgo` minutes before the test began.
    void age(const fs::path& file, int minutesAgo) const
    {
        // Counting back from the one fixed `began` gives files of the same age exactly equal
        // times, which the ties settled by name depend on.
        fs::last_write_time(file, began - std::chrono::minutes(minutesAgo));
    }
    static std::vector<std::string> names(const std::vector<std::string>& paths)
    {
        std::vector<std::string> out;
        for (const auto& p : paths) out.push_back(fs::path(p).filename().string());
        return out;
    }

    const fs::file_time_type began = fs::file_time_type::clock::now();
    TempDir dir{"parlora-album"};
    PhotoAlbum album{dir.path() / "Album"};
};

TEST_F(PhotoAlbumTest, ListsPngAndJpegFilesOldestFirstThenByName)
{
    EXPECT_TRUE(album.pictures().empty()) << "no folder yet";
    // This also creates the album folder itself, which the streams below need before they can open
    // their files.
    fs::create_directories(album.folder() / "holiday.png");  // a folder, not a picture
    // The stream is a temporary and closes at the end of its statement. Were it still open when
    // `age` runs, the late write would set the modification time anew.
    const auto write = [&](const std::string& name, int minutesAgo) {
        std::ofstream(album.folder() / name) << "x";
        age(album.folder() / name, minutesAgo);
    };
    // The files are written out of order on purpose: b.jpeg comes before a.png at the same age, so
    // only sorting by name can put a.png first. The three files aged 40 minutes would head the
    // list if they were not left out.
    write("new.jpg", 1);
    write("old.PNG", 30);
    write("b.jpeg", 10);
    write("a.png", 10);
    write("notes.txt", 40);
    write(".hidden.png", 40);
    write("clip.mp4", 40);
    EXPECT_EQ(names(album.pictures()), (std::vector<std::string>{"old.PNG", "a.png", "b.jpeg", "new.jpg"}));
    EXPECT_EQ(album.pictures().front(), (album.folder() / "old.PNG").string()) << "full paths";
}

TEST_F(PhotoAlbumTest, SavedPicturesAreNumberedCopiesListedLast)
{
    const fs::path first = png("first.png", 0xFF0000);
    const fs::path jpeg = dir.path() / "photo.jpg";
    // Only the first four bytes look like a JPEG and the rest is text, so saving goes by the start
    // of the file and does not need a picture that decodes.
    std::ofstream(jpeg, std::ios::binary) << std::string("\xFF\xD8\xFF\xE0 not really more", 20);

    const auto saved = album.save(first);
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, (album.folder() / "IMG_0001.png").string());
    EXPECT_EQ(testsupport::readFile(*saved), testsupport::readFile(first));
    EXPECT_TRUE(fs::exists(first)) << "the original stays";
    EXPECT_EQ(album.save(jpeg), (album.folder() / "IMG_0002.jpg").string()) << "the extension follows the bytes";

    // A number taken by a file of the pupil's own continues the count; older files stay in front.
    std::ofstream(album.folder() / "IMG_0041.png") << "x";
    // The ages put the pupil's file first and let the two saved ones tie at 50 minutes. The next
    // number is one above the highest, 42, and the gap from 3 to 40 stays unfilled.
    age(album.folder() / "IMG_0041.png", 60);
    age(album.folder() / "IMG_0001.png", 50);
    age(album.folder() / "IMG_0002.jpg", 50);
    EXPECT_EQ(album.save(first), (album.folder() / "IMG_0042.png").string());
    EXPECT_EQ(names(album.pictures()),
              (std::vector<std::string>{"IMG_0041.png", "IMG_0001.png", "IMG_0002.jpg", "IMG_0042.png"}));
}

TEST_F(PhotoAlbumTest, OnlyReadablePngAndJpegFilesOfSaneSizeAreSaved)
{
    // The name ends in .png, so a check of the extension alone would let this one through.
    const fs::path text = dir.path() / "fake.png";
    std::ofstream(text) << "just text";
    const fs::path huge = dir.path() / "huge.png";
    // The signature is a real one, which leaves the size, one byte over the limit, as the reason
    // to refuse the file.
    std::ofstream(huge) << "\x89PNG\r\n\x1a\n";
    fs::resize_file(huge, PhotoAlbum::kMaxPictureBytes + 1);  // sparse: no real disk space
    EXPECT_FALSE(album.save(text));
    EXPECT_FALSE(album.save(dir.path() / "missing.png"));
    EXPECT_FALSE(album.save(huge));
    EXPECT_FALSE(album.save(CameraFrame{}));
    EXPECT_TRUE(album.pictures().empty());
}

TEST_F(PhotoAlbumTest, AFrameIsSavedAsAPngWithTheSamePixels)
{
    // At three pixels a row, pixel 4 is row 1, column 1, and its bytes are 16 to 19. No colour
    // byte there is larger than the alpha, as premultiplied pixels require.
    CameraFrame frame = solid(3, 2, 0x102030);
    frame.pixels[4 * 4 + 0] = 0x40;  // the second pixel of the second row: half-transparent green, premultiplied
    frame.pixels[4 * 4 + 1] = 0x80;
    frame.pixels[4 * 4 + 2] = 0x00;
    frame.pixels[4 * 4 + 3] = 0x80;
    // Rows longer than the pixels they hold.
    CameraFrame padded{3, 2, 16, std::vector<std::uint8_t>(32, 0)};
    // Each row copies 12 bytes into a stride of 16, and the last four stay zero. A save that took
    // them for pixels would shift the second row.
    for (int y = 0; y < 2; ++y) std::copy_n(frame.pixels.begin() + y * 12, 12, padded.pixels.begin() + y * 16);

    for (const CameraFrame* source : {&frame, &padded}) {
        const auto saved = album.save(*source);
        ASSERT_TRUE(saved);
        // PNG stores colours not multiplied by alpha, so the round trip must come back to the same
        // premultiplied values, the half-transparent pixel included.
        const auto decoded = FrameDecoder::decodeFile(*saved);
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->width, 3);
        ASSERT_EQ(decoded->height, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(decoded->argb(x, y), frame.argb(x, y)) << x << "," << y;
    }
}

TEST(PhotoAlbumPlaceTest, TheStandardAlbumIsTheConfiguredFolderBelowTheHome)
{
    TempDir home{"parlora-album-home"};
    fnd::StorageFolders::setHomeRoot(home.path());
    // Without a setting the album is Documents/Album below the home; a relative folder is joined
    // to the home, and an absolute one is taken as it is.
    const struct {
        nlohmann::json media;
        fs::path folder;
    } cases[] = {{nlohmann::json::object(), home.path() / "Documents" / "Album"},
                 {{{"albumFolder", "Pictures/Class"}}, home.path() / "Pictures" / "Class"},
                 {{{"albumFolder", (home.path() / "elsewhere").string()}}, home.path() / "elsewhere"},
                 {{{"albumFolder", ""}}, home.path() / "Documents" / "Album"}};
    for (const auto& c : cases) {
        // The configuration is shared by the whole process, so it has to be replaced before each
        // call of `standard()`.
        fnd::Configuration::setShared(
            std::make_shared<fnd::Configuration>(nlohmann::json{{"media", c.media}}, nlohmann::json::object()));
        EXPECT_EQ(PhotoAlbum::standard().folder(), c.folder) << c.media.dump();
    }
    // Both settings outlive this test and would leak into later ones. The checks above are
    // EXPECTs, which do not leave the test, so a failed case still gets here.
    fnd::Configuration::setShared(nullptr);
    fnd::StorageFolders::setHomeRoot({});
}

}  // namespace photo_album_test
} // namespace media
