/*
 * Makes a lesson with recorded reference speech, stores it as a package file and opens the
 * listening screen on it, so that a test can run through a dictation and ask what happened. The
 * constructor writes the package and fills the shared settings before the services start; a test
 * then calls open(), which creates the screen that the sound and status helpers read. runUntil()
 * moves the clock and calls note(), which compares the screen's player with the one seen before
 * and adds to `sounds`. Uploads are read back from the school server's requests, stored results
 * from the shared data source.
 */
#pragma once

// The dictation screen's fixture: a lesson of three spoken sentences written as a package, the screen pushed
// above a plain screen on the virtual clock, the school server answering the dictation upload, and helpers
// that run the clock while noting every sound the screen starts.

#include "core/AppInfo.h"
#include "core/AppSetting.h"
#include "core/Book.h"
#include "core/CoreServices.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/Result.h"
#include "core/ScreenMakers.h"
#include "core/StoragePaths.h"
#include "core/package/CoursewareWriter.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "listening/ListenViewController.h"
#include "listening/ResultAlertView.h"
#include "listening/ResultButton.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/media/AudioPlayer.h"
#include "support/media/FakeMediaDevices.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "speechfixture/SpeechFixture.h"
#include "support/ScreenTest.h"
#include "support/TextInputDriver.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dictationtest {

namespace fs = std::filesystem;
using Screen = ListenViewController;

inline const std::vector<std::string>& sentences()
{
    static const std::vector<std::string> texts = {"Hello, world.", "I'm 12.", "Good morning, how are you?"};
    return texts;
}

// The package bytes of a lesson of `texts`, each spoken at 8000 Hz as its reference recording (made once),
// except those whose index is in `unspoken`: the package gives them no recording, as for a line not for study.
inline std::string packageOf(const std::vector<std::string>& texts, const std::vector<std::size_t>& unspoken = {})
{
    // The folder name holds the process id, so test processes running at the same time do not
    // write over each other's recordings.
    CoursewareWriter::Content content;
    const fs::path folder = fs::temp_directory_path() / ("dictation-fixture-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (std::find(unspoken.begin(), unspoken.end(), i) != unspoken.end()) {
            CoursewareWriter::Sentence sentence;
            sentence.mp3 = "mp3";
            sentence.text = texts[i];
            content.sentences.push_back(sentence);
            continue;
        }
        const fs::path wav = folder / (std::to_string(i) + ".wav");
        speechfixture::SpeechFixture::save(speechfixture::SpeechFixture::speak(texts[i], "en-us"), wav.string(),
                                           (folder / "meta").string());
        // Binary mode keeps the bytes unchanged on platforms that translate line ends. The stream
        // closes at the end of the loop body, before the folder is removed.
        std::ifstream in(wav, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        CoursewareWriter::Sentence sentence;
        sentence.wav = bytes.str();
        sentence.mp3 = "mp3";
        sentence.model = "model";
        sentence.text = texts[i];
        content.sentences.push_back(sentence);
    }
    fs::remove_all(folder);
    return CoursewareWriter::build(content, false);
}

inline const std::string& lessonPackage()
{
    // The speech is made on the first call and the bytes are kept for the rest of the process, so
    // later tests do not synthesize it again.
    static const std::string bytes = packageOf(sentences());
    return bytes;
}

// A sound the screen started: its kind and when (virtual seconds) it started, and its length.
struct Sound {
    int kind = 0;
    // The clock's time when note() first saw the player, so it is as fine as the steps between two
    // calls of note().
    double at = 0;
    double duration = 0;
};

class DictationScreenTest : public testsupport::ScreenTest {
protected:
    DictationScreenTest()
    {
        fnd::StorageFolders::setResourceRoot(PARLORA_RESOURCES_DIR);
        book->bookIndexID = 9001;
        book->bookName = "Demo book";
        lesson->bookIndexID = 9001;
        lesson->lessonId = 501;
        lesson->lessonName = "Colours";
        lesson->status = Lesson::kStatusReady;
        const auto package = EVGetPathWithType(EVPathTypeLessonPackage, std::shared_ptr<const Lesson>(lesson));
        fs::create_directories(fs::path(*package).parent_path());
        CoursewareWriter::writeFile(*package, lessonPackage());
        // The account and the server address are set before CoreServices::start() below, so the
        // services find them from the beginning.
        AppInfo& info = *DataSource::sharedDataSource()->appInfo();
        info.schoolUrl = server().baseUrl();
        info.domainId = "school1";
        info.userId = 42;
        info.userName = "pupil";
        info.passWord = "pw-of-pupil";
        DataSource::sharedDataSource()->appSetting()->dicTimes = 0;
        server().setReply("listenScore2", {200, "{'result':1}"});
        CoreServices::start();
    }
    ~DictationScreenTest() override
    {
        // The screen and its navigation are let go while the services still run; the shared
        // instances are released after the services have stopped.
        screen.reset();
        navigation.reset();
        CoreServices::stop();
        ScreenMakers::reset();
        RequestManager::releaseInstance();
        DataSource::releaseInstance();
    }

    void open()
    {
        // Has to run before note(), runUntil(), playing() or status(), which use `screen` without
        // checking it. `below` is the root, so the dictation screen has a screen to go back to.
        screen = std::make_shared<Screen>(book, lesson);
        below = std::make_shared<ui::ViewController>();
        navigation = driver().showInNavigation(below);
        navigation->pushViewController(screen, false);
        driver().settle();
    }

    // Runs the clock event by event, noting each new sound, until `done` holds (or nothing is waiting).
    bool runUntil(const std::function<bool()>& done, int limit = 2000)
    {
        // `limit` counts events, not seconds; it ends the run when a repeating timer would supply
        // new events for ever.
        for (int i = 0; i < limit; ++i) {
            // Noting comes before `done` is asked, so a condition that reads `sounds` sees a sound
            // begun by the event just passed.
            note();
            if (done()) return true;
            if (!driver().advanceToNextEvent()) break;
        }
        // Reached when no event waits or `limit` is used up. The last event may have started a
        // sound or met the condition, so both are looked at once more.
        note();
        return done();
    }
    void note()
    {
        const auto& player = screen->audioPlayer();
        // A different player object counts as a new sound; the same object in two successive calls
        // does not. `last` is weak, so a destroyed player locks to null and a later one at the
        // same address is still noted. A sound that comes and goes between two calls is missed.
        if (player && player != last.lock())
            sounds.push_back({player->tag(), driver().clock().now(), player->duration()});
        last = player;
    }
    std::vector<Sound> soundsOf(int kind) const
    {
        std::vector<Sound> out;
        for (const Sound& sound : sounds)
            if (sound.kind == kind) out.push_back(sound);
        return out;
    }
    // Goes by the tag of the player the screen holds; it does not ask whether that player is
    // sounding.
    bool playing(int kind) const { return screen->audioPlayer() && screen->audioPlayer()->tag() == kind; }
    bool playingSentence(std::int64_t index) const
    {
        return playing(Screen::kSentence) && screen->currentSentenceIndex() == index;
    }
    int type(const std::string& text) { return testsupport::TextInputDriver(driver()).type(screen->writeField(), text); }
    std::vector<schoolserver::SchoolServer::Request> uploads()
    {
        std::vector<schoolserver::SchoolServer::Request> out;
        for (const auto& request : server().requests())
            if (request.action == "listenScore2") out.push_back(request);
        return out;
    }
    std::vector<std::shared_ptr<Result>> storedDictations() const
    {
        std::vector<std::shared_ptr<Result>> out;
        // Walks the results of all accounts, not just the pupil's, and skips null entries.
        for (const auto& [account, results] : DataSource::sharedDataSource()->userResults)
            for (const auto& result : results)
                if (result && result->resultType == Result::Dictation) out.push_back(result);
        return out;
    }
    std::string status()
    {
        // Empty while there is no result alert, so waiting for an empty text also succeeds then.
        return screen->resultAlertView() ? screen->resultAlertView()->progressLabel().text() : std::string();
    }
    bool waitForStatus(const std::string& text)
    {
        // This is the driver's own runUntil(), not the one above: it does not call note(), so
        // `sounds` does not grow while it waits.
        return driver().runUntil([&] { return status() == text; });
    }

    std::shared_ptr<Book> book = std::make_shared<Book>();
    std::shared_ptr<Lesson> lesson = std::make_shared<Lesson>();
    std::shared_ptr<Screen> screen;
    std::shared_ptr<ui::ViewController> below;
    std::shared_ptr<ui::NavigationController> navigation;
    std::vector<Sound> sounds;
    std::weak_ptr<media::AudioPlayer> last;
};

}  // namespace dictationtest
