// The pictures rendered from the art table into the resource tree.
#include "platform/foundation/StorageFolders.h"
#include "platform/ui/ImageCatalog.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <fstream>

namespace pictures_test {

namespace fs = std::filesystem;

nlohmann::json pictureTable()
{
    // A missing table or a missing "pictures" key throws and so fails the test that asked.
    std::ifstream in(fs::path(PARLORA_SOURCE_DIR) / "art" / "pictures.json");
    return nlohmann::json::parse(in).at("pictures");
}

// Width and height in pixels from a PNG header; zero when the file is no PNG.
std::array<unsigned, 2> pngSize(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // 24 bytes are enough: 8 of signature, 4 of chunk length, 4 of chunk type, then width at 16
    // and height at 20.
    std::array<unsigned char, 24> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size()) || head[1] != 'P' || head[2] != 'N')
        return {0, 0};
    // PNG stores numbers with the highest byte first, so the bytes 00 00 01 2C give 300.
    auto word = [&](int at) {
        return (unsigned(head[at]) << 24) | (unsigned(head[at + 1]) << 16) | (unsigned(head[at + 2]) << 8) |
               unsigned(head[at + 3]);
    };
    return {word(16), word(20)};
}

class PicturesTest : public ::testing::Test {
protected:
    PicturesTest()
    {
        // The catalogue is cleared after each change of root, here and in the destructor, so that
        // nothing it holds from another root carries over.
        fnd::StorageFolders::setResourceRoot(PARLORA_RESOURCES_DIR);
        ui::ImageCatalog::shared().clear();
    }
    ~PicturesTest() override
    {
        fnd::StorageFolders::setResourceRoot({});
        ui::ImageCatalog::shared().clear();
    }
};

TEST_F(PicturesTest, EveryTablePictureIsRenderedAtItsSizeAndFound)
{
    const nlohmann::json table = pictureTable();
    // Keeps the loop from passing on an empty or cut-down table.
    ASSERT_GT(table.size(), 100u);
    for (const nlohmann::json& picture : table) {
        const std::string name = picture.at("name");
        const fs::path file = ui::ImageCatalog::shared().pathOf(ui::Image::named(name));
        ASSERT_FALSE(file.empty()) << name;
        // A file that isn't a PNG gives 0 by 0, which then shows up as a size mismatch.
        const std::array<unsigned, 2> size = pngSize(file);
        EXPECT_EQ(size[0], picture.at("size")[0].get<unsigned>()) << name;
        EXPECT_EQ(size[1], picture.at("size")[1].get<unsigned>()) << name;
        // Screens also name pictures without ".png".
        if (name.find("@2x") == std::string::npos) {
            // The stem drops only the last extension, so "play_gray_start.png" is asked for as
            // "play_gray_start" and must lead to the same file.
            EXPECT_EQ(ui::ImageCatalog::shared().pathOf(ui::Image::named(fs::path(name).stem().string())), file) << name;
        }
    }
}

TEST_F(PicturesTest, ControlStatesDifferAtAGlance)
{
    // The three states of a control come from one drawing in different colours: their files differ.
    auto bytes = [](const char* name) {
        std::ifstream in(ui::ImageCatalog::shared().pathOf(ui::Image::named(name)), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // Whole files are compared, so one differing byte is enough. If both pictures of a pair were
    // missing, both would read as empty and the check would fail.
    EXPECT_NE(bytes("record_gray_start.png"), bytes("record_blue_invalid.png"));
    EXPECT_NE(bytes("play_gray_start.png"), bytes("quanwenbofang_gray.png"));
    EXPECT_NE(bytes("play_blue_pause.png"), bytes("play_green_pause.png"));
}

}  // namespace pictures_test
