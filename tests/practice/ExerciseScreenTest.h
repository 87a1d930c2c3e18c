#pragma once

// The follow-read screen's test fixture: a three-sentence demo lesson on the screen-test fixture, with
// scripted engines (or the real ones) and recorded analytics; helpers that run the clock and note the
// sounds the screen plays.

#include "support/ScriptedSpeechEngines.h"
#include "core/AppInfo.h"
#include "core/AppSetting.h"
#include "core/CoreServices.h"
#include "core/Book.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/Result.h"
#include "core/Sentence.h"
#include "core/StoragePaths.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MediaDevices.h"
#include "platform/media/PcmAudio.h"
#include "support/RecordingAnalytics.h"
#include "platform/ui/evkit/CircularProgress.h"
#include "practice/ExerciseControls.h"
#include "practice/ExerciseViewController.h"
#include "practice/PracticeMode.h"
#include "listening/ResultAlertView.h"
#include "listening/ResultButton.h"
#include "practice/SentenceTableCell.h"
#include "core/SentenceResult.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/TableView.h"
#include "support/TableDriver.h"
#include "core/transfer/FileUploader.h"
#include "speechfixture/SpeechFixture.h"
#include "support/HostScreenRendering.h"
#include "support/ScreenTest.h"
#include "support/TestPaths.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace practicetest {


namespace fs = std::filesystem;
using Screen = ExerciseViewController;

// Two seconds of a 440 Hz tone at 8000 Hz: what the fake microphone hears.
inline media::PcmAudio tone()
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
        show();
    }
    // Pushed above the lesson list's place, so that it can be popped.
    void show()
    {
        navigation = driver().showInNavigation(std::make_shared<ui::ViewController>());
        navigation->pushViewController(screen, false);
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
        if (player && player != last.lock()) {
            sounds.push_back(std::to_string(player->tag()) + "@" + std::to_string(screen->state()));
            if (player->tag() == Screen::kGoOnPrompt) prompts.push_back(fs::path(player->path()).filename().string());
        }
        last = player;
        noteRecording();
    }
    // Notes how long (ms on the virtual clock) the screen was silent — no sound playing, nothing
    // recorded — before each recording began.
    void noteRecording()
    {
        const double now = driver().clock().now();
        const bool recording = screen->controls().recordRing().isFilling();
        const bool busy = recording || (screen->audioPlayer() && screen->audioPlayer()->isPlaying());
        if (recording && !wasRecording)
            recordingPauses.push_back(wasBusy ? 0 : std::lround((now - quietSince) * 1000));
        if (!busy && wasBusy) quietSince = now;
        wasBusy = busy;
        wasRecording = recording;
    }

    std::shared_ptr<services::RecordingAnalytics> analytics = std::make_shared<services::RecordingAnalytics>();
    std::shared_ptr<services::Analytics> previousAnalytics;
    std::shared_ptr<Book> book = std::make_shared<Book>();
    std::shared_ptr<Lesson> lesson = std::make_shared<Lesson>();
    std::shared_ptr<FeedbackEngines> engines = std::make_shared<FeedbackEngines>();
    std::shared_ptr<Screen> screen;
    std::shared_ptr<ui::NavigationController> navigation;
    std::vector<std::string> prompts;  // file names of the go-on prompts heard
    std::vector<long> recordingPauses;  // ms of silence before each recording
    double quietSince = 0;
    bool wasBusy = true, wasRecording = false;
};

// A round practised to its end with the transfers started against the fake school server: the
// hand-over uploads the round and the score report follows that upload.
class ExerciseUploadTest : public ExerciseFlowTest {
protected:
    ExerciseUploadTest()
    {
        AppInfo& info = *DataSource::sharedDataSource()->appInfo();
        info.schoolUrl = server().baseUrl();
        info.userId = 42;
        info.userName = "pupil";
        CoreServices::start();
    }
    ~ExerciseUploadTest() override { CoreServices::stop(); }

    // Practises the whole lesson in `mode` and waits for the hand-over.
    void practiseRound(std::int64_t mode)
    {
        open(mode);
        ASSERT_TRUE(driver().tap(mode == practice::mode::kRecitation ? static_cast<ui::View&>(screen->controls().recordRing())
                                                           : static_cast<ui::View&>(screen->controls().playRing())));
        run();
        ASSERT_TRUE(driver().runUntil([&] { return screen->resultRepeatUpload() != nullptr; }));
    }
    std::string status() { return screen->resultAlertView()->progressLabel().text(); }
    bool waitForStatus(const std::string& text)
    {
        return driver().runUntil([&] { return screen->resultAlertView() && status() == text; }, 20);
    }
    std::size_t requestsFor(const std::string& action, schoolserver::SchoolServer::Site site)
    {
        const auto seen = server().requests();
        return std::count_if(seen.begin(), seen.end(),
                             [&](const auto& request) { return request.site == site && request.action == action; });
    }
    void expectSecondButton(int tag, const std::string& title)
    {
        EXPECT_EQ(screen->resultAlertView()->uploadButton().tag(), tag);
        EXPECT_EQ(screen->resultAlertView()->uploadButton().customTitle(), title);
    }
    static schoolserver::SchoolServer::Reply uploadReply(const std::string& result)
    {
        return {200, "{'result':'" + result + "'}"};
    }
};

inline std::string joined(const std::vector<std::string>& items)
{
    std::ostringstream out;
    for (const auto& item : items) out << item << ' ';
    return out.str();
}

}  // namespace practicetest
