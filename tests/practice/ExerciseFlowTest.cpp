#include "ScriptedSpeechEngines.h"

#include "core/AppSetting.h"
#include "core/Book.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/Result.h"
#include "core/Sentence.h"
#include "core/StoragePaths.h"
#include "core/request/RequestManager.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/PcmAudio.h"
#include "platform/services/RecordingAnalytics.h"
#include "platform/ui/evkit/CircularProgress.h"
#include "practice/ExerciseControls.h"
#include "practice/ExerciseViewController.h"
#include "support/ScreenTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Screen = ExerciseViewController;

// Two seconds of a 440 Hz tone at 8000 Hz: what the fake microphone hears.
media::PcmAudio tone()
{
    media::PcmAudio audio;
    for (int i = 0; i < 16000; ++i)
        audio.samples.push_back(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / 8000.0)));
    return audio;
}

// Scripted engines that also write the spoken feedback beside the recording, as the real one does.
class FeedbackEngines : public ScriptedSpeechEngines {
public:
    assess::AResult assess(const std::string& referencePath, const std::string& learnerPath, const std::string& model,
                           const std::string& promptFolder) override
    {
        const fs::path feedback = fs::path(learnerPath).parent_path() / "feedback.wav";
        fs::copy_file(fs::path(PARLORA_RESOURCES_DIR) / "wavpath" / "go_on.wav", feedback,
                      fs::copy_options::overwrite_existing);
        return ScriptedSpeechEngines::assess(referencePath, learnerPath, model, promptFolder);
    }
};

// A three-sentence demo lesson on the follow-read screen, with scripted engines and recorded analytics.
class ExerciseFlowTest : public testsupport::ScreenTest {
protected:
    ExerciseFlowTest()
    {
        fnd::StorageFolders::setResourceRoot(PARLORA_RESOURCES_DIR);
        previousAnalytics = services::Analytics::install(analytics);
        book->bookIndexID = 9001;
        book->bookName = "Demo book";
        lesson->bookIndexID = 9001;
        lesson->lessonId = 897;
        lesson->lessonName = "Demo lesson";
        const auto package = EVGetPathWithType(EVPathTypeLessonPackage, std::shared_ptr<const Lesson>(lesson));
        fs::copy_file(std::string(PARLORA_DEMO_DIR) + "/webcall/downloadEncryptedById/897.bin", *package);
        media().setRecordingSource(tone());
        DataSource::sharedDataSource()->appSetting()->passScore = 75;
        DataSource::sharedDataSource()->appSetting()->isEffectSoundOn = true;
    }
    ~ExerciseFlowTest() override
    {
        screen.reset();
        services::Analytics::install(previousAnalytics);
        RequestManager::releaseInstance();
        DataSource::releaseInstance();
    }

    void open(std::int64_t mode)
    {
        DataSource::sharedDataSource()->appSetting()->readMode = mode;
        screen = std::make_shared<Screen>(book, lesson, engines);
        navigation = driver().showInNavigation(screen);
        driver().settle();
    }

    // Runs the clock event by event and notes every sound the screen starts, as
    // "kind@step", until nothing is waiting or `limit` events have run.
    std::vector<std::string> run(int limit = 400)
    {
        std::vector<std::string> sounds;
        std::weak_ptr<media::AudioPlayer> last;
        for (int i = 0; i < limit; ++i) {
            note(sounds, last);
            if (!driver().advanceToNextEvent()) break;
        }
        note(sounds, last);
        return sounds;
    }
    void note(std::vector<std::string>& sounds, std::weak_ptr<media::AudioPlayer>& last)
    {
        const auto& player = screen->audioPlayer();
        if (player && player != last.lock())
            sounds.push_back(std::to_string(player->tag()) + "@" + std::to_string(screen->state()));
        last = player;
    }

    std::shared_ptr<services::RecordingAnalytics> analytics = std::make_shared<services::RecordingAnalytics>();
    std::shared_ptr<services::Analytics> previousAnalytics;
    std::shared_ptr<Book> book = std::make_shared<Book>();
    std::shared_ptr<Lesson> lesson = std::make_shared<Lesson>();
    std::shared_ptr<FeedbackEngines> engines = std::make_shared<FeedbackEngines>();
    std::shared_ptr<Screen> screen;
    std::shared_ptr<ui::NavigationController> navigation;
};

std::string joined(const std::vector<std::string>& items)
{
    std::ostringstream out;
    for (const auto& item : items) out << item << ' ';
    return out.str();
}

TEST_F(ExerciseFlowTest, SmartModePassesEverySentenceAndStoresTheRound)
{
    open(1);
    ASSERT_EQ(lesson->sentences()->size(), 3u);
    EXPECT_EQ(analytics->events, (std::vector<std::string>{"begin ExerciseViewController"}));
    ASSERT_TRUE(driver().tap(screen->controls().playRing()));
    const auto sounds = run();
    // Per sentence: reference, record cue, stop cue, feedback, own recording, face, prompt.
    const std::vector<std::string> expected = {
        "1@2",                                                     // opening prompt
        "3@2", "4@3", "5@4", "6@4", "6@4", "7@4", "8@1", "9@1",  // sentence 1, "Next one"
        "3@2", "4@3", "5@4", "6@4", "6@4", "7@4", "8@1", "9@1",  // sentence 2
        "3@2", "4@3", "5@4", "6@4", "6@4", "7@4", "10@1",        // sentence 3: the lesson end cuts the face
    };
    EXPECT_EQ(joined(sounds), joined(expected));
    EXPECT_EQ(engines->assessCalls.size(), 3u) << "each attempt is scored once";
    EXPECT_EQ(screen->result()->sentenceResults().size(), 3u);
    EXPECT_FALSE(screen->isRunning());
    ASSERT_TRUE(driver().runUntil([&] { return !screen->zipPath().empty(); }));
    EXPECT_TRUE(fs::is_regular_file(screen->zipPath()));
    EXPECT_EQ(screen->recordPaths().size(), 3u);
    EXPECT_TRUE(missingPictures().empty()) << joined(missingPictures());
}

}  // namespace
