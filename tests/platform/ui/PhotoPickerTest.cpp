// The album picker lists the album as named cells, numbers the picks in pick order, holds at most 100 and
// hands the picks over once it has been dismissed.
#include "MediaScreenTest.h"

#include "platform/media/PhotoAlbum.h"
#include "platform/ui/Hint.h"
#include "platform/ui/PhotoPickerCell.h"
#include "platform/ui/PhotoPickerViewController.h"

#include <chrono>

namespace kittest {
namespace photo_picker_test {

namespace fs = std::filesystem;

class PhotoPickerTest : public MediaScreenTest {
protected:
    // Puts `count` pictures "p1.png", "p2.png", ... into the album, one a minute, p1 the oldest.
    std::vector<std::string> fillAlbum(int count)
    {
        const auto now = fs::file_time_type::clock::now();
        std::vector<std::string> paths;
        for (int i = 1; i <= count; ++i) {
            paths.push_back(picture(album.folder() / ("p" + std::to_string(i) + ".png"), 0x101010u * i));
            // The times are set by hand, since files written in quick succession could otherwise
            // tie or fall out of order. With count 5, p1 is four minutes old and p5 is new, and
            // the picker is expected to list them in that order.
            fs::last_write_time(paths.back(), now - std::chrono::minutes(count - i));
        }
        return paths;
    }
    std::shared_ptr<ui::PhotoPickerViewController> makePicker()
    {
        // Each hand-over is added as a list of its own, so the tests can tell "not ended yet" (no
        // entry) from "ended with no picks" (one empty entry). The fixture must outlive the
        // picker's use of this callback.
        return std::make_shared<ui::PhotoPickerViewController>([this](std::vector<std::string> paths) {
            results.push_back(std::move(paths));
        });
    }
    // Null if no view has that name or if the view found is not a picker cell.
    ui::PhotoPickerCell* cell(const std::string& name)
    {
        return dynamic_cast<ui::PhotoPickerCell*>(driver().findByName(name));
    }

    // Members are built after the base fixture's constructor has run. The first test checks that
    // this folder lies under that fixture's home.
    media::PhotoAlbum album = media::PhotoAlbum::standard();
    std::vector<std::vector<std::string>> results;
};

TEST_F(PhotoPickerTest, TapsPickInOrderAndDoneHandsThePicksOverAfterTheDismissal)
{
    const auto paths = fillAlbum(5);
    EXPECT_EQ(album.folder(), home() / "Documents" / "Album");
    auto picker = makePicker();
    present(picker);
    EXPECT_EQ(picker->pictures(), paths);
    ASSERT_NE(cell("p1.png"), nullptr) << driver().dumpTree();
    EXPECT_EQ(cell("p3.png")->picturePath(), paths[2]);
    const ui::ImageView& square = cell("p3.png")->pictureView();
    EXPECT_TRUE(driver().runUntil([&] { return square.image() && square.image()->pixels; }))
        << "the picture is read off the main thread";
    ASSERT_TRUE(driver().findByText("完成"));
    // With no picks the button carries no count and refuses the tap. Once there are picks, its
    // title holds their number, as in the tap with three picks below.
    EXPECT_FALSE(driver().tap("完成")) << "nothing picked yet";

    // The second tap on p2 puts it back: p4, p2, p5 becomes p4, p5, and p1 then joins as third. In
    // `paths`, which starts at 0, these are entries 3, 4 and 0.
    for (const char* name : {"p4.png", "p2.png", "p5.png", "p2.png", "p1.png"}) ASSERT_TRUE(driver().tap(*cell(name)));
    EXPECT_EQ(picker->picks(), (std::vector<std::string>{paths[3], paths[4], paths[0]}));
    EXPECT_EQ(cell("p4.png")->pickNumber(), 1u);
    EXPECT_EQ(cell("p5.png")->pickNumber(), 2u) << "numbers close up when a pick is put back";
    EXPECT_EQ(cell("p1.png")->pickNumber(), 3u);
    // Zero stands for a picture that is not picked; picks count from 1.
    EXPECT_EQ(cell("p2.png")->pickNumber(), 0u);

    ASSERT_TRUE(driver().tap("完成(3)"));
    EXPECT_TRUE(results.empty()) << "the picks come once the picker has gone";
    driver().advance(1);
    EXPECT_FALSE(presenting());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (std::vector<std::string>{paths[3], paths[4], paths[0]}));
    // Both ways of ending are tried on a picker that has already ended, and neither may call the
    // handler again.
    picker->done();
    picker->cancel();
    driver().advance(1);
    EXPECT_EQ(results.size(), 1u) << "the picker ends once";
}

TEST_F(PhotoPickerTest, CancelHandsOverNothingAndAnEmptyAlbumSaysSo)
{
    auto picker = makePicker();
    present(picker);
    EXPECT_TRUE(picker->pictures().empty());
    EXPECT_TRUE(driver().findByText(ui::PhotoPickerViewController::kEmptyAlbum));
    ASSERT_TRUE(driver().tap("取消"));
    driver().advance(1);
    EXPECT_FALSE(presenting());
    // One hand-over with an empty list: cancelling still calls the handler, so the caller learns
    // that the picker has gone.
    EXPECT_EQ(results, (std::vector<std::vector<std::string>>{{}}));
}

TEST_F(PhotoPickerTest, AtMostAHundredPicksInOrder)
{
    const auto paths = fillAlbum(102);
    auto picker = makePicker();
    present(picker);
    // Indexes 101 down to 2 make exactly 100 picks, which leaves pictures 0 and 1 to be refused.
    // Stopping at 2 also keeps the unsigned counter clear of zero.
    for (std::size_t i = 101; i >= 2; --i) ASSERT_TRUE(picker->togglePick(i)) << i;  // the newest first
    EXPECT_FALSE(picker->togglePick(0));
    EXPECT_FALSE(picker->togglePick(1));
    EXPECT_EQ(driver().hints().back(), ui::PhotoPickerViewController::kTooManyPicks);
    // Toggling a picked index removes it, so 99 remain and picture 0 becomes the hundredth. Index
    // 102 is one past the end of the 102 pictures.
    EXPECT_TRUE(picker->togglePick(50)) << "putting one back makes room";
    EXPECT_TRUE(picker->togglePick(0));
    EXPECT_FALSE(picker->togglePick(102)) << "no such picture";

    picker->done();
    driver().advance(1);
    ASSERT_EQ(results.size(), 1u);
    std::vector<std::string> expected;
    // The order is that of picking, newest first and without 50. Picture 0 was picked last and so
    // comes at the end: 99 + 1 = 100 entries.
    for (std::size_t i = 101; i >= 2; --i)
        if (i != 50) expected.push_back(paths[i]);
    expected.push_back(paths[0]);
    EXPECT_EQ(results[0], expected);
}

}  // namespace photo_picker_test
} // namespace kittest
