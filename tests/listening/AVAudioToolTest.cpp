// The listening-material player registry: one player per material key, the current material and its reset.
#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "listening/AVAudioTool.h"
#include "platform/media/AudioPlayer.h"
#include "support/ScreenTest.h"

#include <filesystem>
#include <fstream>

namespace a_v_audio_tool_test {

namespace fs = std::filesystem;

// The tool under test is one shared object, so whatever a test leaves in it would reach the next
// one; the fixture resets it on both sides of each test. Tests create a lesson and its file with
// material(), drive the tool by lesson or by key, and move playback on with driver().advance().
class AVAudioToolTest : public testsupport::ScreenTest {
protected:
    AVAudioToolTest()
    {
        // The account has to be set before a test asks for a path, because fileOfKey() gives
        // another file for another user.
        AppInfo& info = *DataSource::sharedDataSource()->appInfo();
        info.domainId = "parlora";
        info.userId = 42;
        tool().reset();
    }
    ~AVAudioToolTest() override
    {
        tool().reset();
        DataSource::releaseInstance();
    }
    static AVAudioTool& tool() { return AVAudioTool::sharedAudio(); }

    // A material whose MP3 (of `seconds`) is in the account's listening folder.
    std::shared_ptr<Lesson> material(std::int64_t book, std::int64_t lessonId, double seconds = 12)
    {
        // The key joins the book and the lesson, so material(3, 9) is found under "3_9". Callers
        // that only need the file on disk may drop the returned lesson.
        auto lesson = std::make_shared<Lesson>();
        lesson->bookIndexID = book;
        lesson->lessonId = lessonId;
        const std::string file = AVAudioTool::fileOfKey(AVAudioTool::keyOf(*lesson));
        fs::create_directories(fs::path(file).parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anyone opens it. Its three bytes are no real audio; the length comes from setDuration()
        // below.
        std::ofstream(file, std::ios::binary) << "mp3";
        media().setDuration(file, seconds);
        return lesson;
    }
};

TEST_F(AVAudioToolTest, AMaterialBecomesCurrentPausedAtItsStartAndReplacesThePrevious)
{
    // 30 seconds differs from the default 12, so the duration of 12 expected below can only come
    // from the second material.
    auto first = material(3, 9, 30);
    tool().initPlayerWithLesson(first);
    // The time and the slider get values other than zero so that their reset by the second
    // initPlayerWithLesson() can be seen.
    tool().currentTime = 12;
    tool().value = 0.4f;
    auto player = tool().playMusic("3_9");
    driver().advance(2);
    tool().initPlayerWithLesson(material(7, 42));
    EXPECT_EQ(tool().playingMusicFileName(), "7_42");
    ASSERT_EQ(tool().audioPlayerDict.size(), 1u) << "the previous current player is dropped";
    auto current = tool().audioPlayerDict.at("7_42");
    EXPECT_FALSE(current->isPlaying()) << "nothing audible";
    EXPECT_DOUBLE_EQ(current->currentTime(), 0);
    EXPECT_DOUBLE_EQ(tool().duration, 12);
    EXPECT_DOUBLE_EQ(tool().currentTime, 0);
    EXPECT_FLOAT_EQ(tool().value, 0);
    EXPECT_FALSE(player->isPlaying()) << "the first material's player stopped";
    EXPECT_EQ(tool().currentAudioPlayer(), current);
    EXPECT_EQ(tool().currentPlayingAudioPlayer(), nullptr);
}

TEST_F(AVAudioToolTest, NoMaterialOnlyResetsTheTimeAndTheSlider)
{
    tool().initPlayerWithLesson(material(7, 42));
    tool().currentTime = 5;
    tool().value = 0.5f;
    const auto lesson = tool().lesson();
    // A null lesson leaves the key, the lesson and the duration of 12 as they were; just
    // currentTime and value go back to 0.
    tool().initPlayerWithLesson(nullptr);
    EXPECT_EQ(tool().playingMusicFileName(), "7_42");
    EXPECT_EQ(tool().lesson(), lesson);
    EXPECT_DOUBLE_EQ(tool().duration, 12);
    EXPECT_DOUBLE_EQ(tool().currentTime, 0);
    EXPECT_FLOAT_EQ(tool().value, 0);
}

TEST_F(AVAudioToolTest, KeysAreClearedOnlyByRestart)
{
    // Two kinds of emptiness are told apart: the key has no value at creation, but is an empty
    // string after restartPlayer().
    EXPECT_FALSE(tool().playingMusicFileName()) << "no material at creation";
    ASSERT_TRUE(tool().lesson()) << "a blank lesson at creation";
    tool().restartPlayer();
    EXPECT_EQ(tool().playingMusicFileName(), "");
    EXPECT_FALSE(tool().lesson());
    tool().setPlayingMusicFileName("1_2");
    // Setting no value is ignored, so "1_2" stays; restartPlayer() is what empties the key.
    tool().setPlayingMusicFileName(std::nullopt);
    EXPECT_EQ(tool().playingMusicFileName(), "1_2");
    tool().initPlayerWithLesson(material(1, 2));
    tool().playMusic("1_2");
    tool().restartPlayer();
    EXPECT_TRUE(tool().audioPlayerDict.empty());
    EXPECT_DOUBLE_EQ(tool().duration, 0);
}

TEST_F(AVAudioToolTest, PlayingResumesWhereItStoodAndAMissingFileGivesNoPlayer)
{
    // The lesson is not kept, since playMusic() works from the key and the file alone.
    material(5, 6);
    auto player = tool().playMusic("5_6");
    ASSERT_TRUE(player);
    driver().advance(3);
    tool().pauseMusic("5_6");
    EXPECT_FALSE(player->isPlaying());
    const double stood = player->currentTime();
    EXPECT_NEAR(stood, 3, 0.2);
    EXPECT_EQ(tool().playMusic("5_6"), player) << "the same player resumes";
    EXPECT_TRUE(player->isPlaying());
    // The clock does not move between the pause and this check, hence the much tighter tolerance
    // than the 0.2 above.
    EXPECT_NEAR(player->currentTime(), stood, 0.01);
    EXPECT_EQ(tool().playMusic("5_6"), player) << "a playing one keeps playing";
    EXPECT_EQ(tool().currentPlayingAudioPlayer(), player);

    EXPECT_EQ(tool().playMusic("8_8"), nullptr);
    EXPECT_EQ(tool().playMusic(""), nullptr);
    EXPECT_EQ(tool().audioPlayerDict.count("8_8"), 0u);
    // Stopping removes the player from the dictionary, whereas the pause above kept it there to be
    // resumed.
    tool().stopMusic("5_6");
    EXPECT_TRUE(tool().audioPlayerDict.empty());

    // Built by hand instead of with material(), so that no file exists for "9_9".
    auto missing = std::make_shared<Lesson>();
    missing->bookIndexID = 9;
    missing->lessonId = 9;
    tool().initPlayerWithLesson(missing);
    EXPECT_EQ(tool().playingMusicFileName(), "9_9") << "the key is set all the same";
    EXPECT_DOUBLE_EQ(tool().duration, 0);
}

TEST_F(AVAudioToolTest, TheSameKeyNamesAnotherFileForAnotherAccount)
{
    const std::string before = AVAudioTool::fileOfKey("7_42");
    DataSource::sharedDataSource()->appInfo()->userId = 43;
    EXPECT_NE(AVAudioTool::fileOfKey("7_42"), before);
    EXPECT_EQ(fs::path(before).filename(), "7_42.mp3");
}

}  // namespace a_v_audio_tool_test
