#include "ExerciseScreenTest.h"

#include "platform/foundation/Configuration.h"
#include "platform/media/SoundFile.h"
#include "speech/RealSpeechEngines.h"
#include "practice/ResultCell.h"
#include "practice/ResultViewController.h"
#include "schoolserver/DataSite.h"
#include "support/TestPaths.h"

#include <cmath>
#include <functional>
#include <ctime>
#include <iomanip>
#include <map>

namespace lesson_end_to_end_test {

using namespace practicetest;

// The real engines, noting every assessment with the length of the recording it scored.
class NotingEngines : public speech::RealSpeechEngines {
public:
    struct Call {
        std::string reference;
        double recordingSeconds = 0;
        assess::AResult result;
    };
    assess::AResult assess(const std::string& referencePath, const std::string& learnerPath, const std::string& model,
                           const std::string& promptFolder) override
    {
        Call call{referencePath, media::SoundFile::probeDuration(learnerPath).value_or(-1), {}};
        call.result = RealSpeechEngines::assess(referencePath, learnerPath, model, promptFolder);
        calls.push_back(call);
        return call.result;
    }
    std::vector<Call> calls;
};

// The test's own reading of the score formula: bands of phone scores, weights of bands.
int band(int score)
{
    const int lows[] = {97, 93, 89, 85, 81, 76, 71, 66, 61, 56};  // bands 10 down to 1
    for (int i = 0; i < 10; ++i)
        if (score >= lows[i] && score <= 100) return 10 - i;
    return 0;
}

double weight(int band)
{
    static const double weights[] = {0, 0, 0, 0, 0.2f, 0.5, 0.6f, 0.75, 0.82f, 0.92f, 1.0};
    return band >= 0 && band <= 10 ? weights[band] : 0;
}

struct Totals {
    std::int64_t syllables = 0, good = 0, general = 0, bad = 0;
    double weights = 0;
};

void add(Totals& totals, const assess::AResult& result)
{
    for (int w = 0; w < result.wordNum; ++w) {
        const auto& word = result.words[w];
        for (int p = 0; p < word.phoneCount; ++p) {
            const int b = band(word.phoneScores[p]);
            ++totals.syllables;
            totals.weights += result.returnCode < 0 ? 0 : weight(b);  // a failed attempt weighs nothing
            if (b < 4 || result.returnCode < 0)
                ++totals.bad;
            else if (b > 6)
                ++totals.good;
            else
                ++totals.general;
        }
    }
}

// Registered after the screen, it hears each upload callback just after the screen did and notes the
// report's status line then (several callbacks may arrive within one turn of the main loop).
class ReportWatcher : public RequestManagerDelegate {
public:
    explicit ReportWatcher(std::function<std::string()> status) : status_(std::move(status)) { note(); }
    void requestTypeDidFailWithError(int, const RequestErrorPtr&, const RequestObject&) override { note(); }
    void requestTypeDidFinish(int, const RequestObject&, const RequestObject&) override { note(); }
    void requestTypeUpLoading(int, std::int64_t, const std::shared_ptr<Result>&) override { note(); }
    std::vector<std::string> seen;

private:
    void note()
    {
        const std::string now = status_();
        if (!now.empty() && (seen.empty() || seen.back() != now)) seen.push_back(now);
    }
    std::function<std::string()> status_;
};

std::string dateText(const fnd::Date& date)
{
    const std::time_t seconds = static_cast<std::time_t>(date.secondsSince1970);
    std::tm local{};
    localtime_r(&seconds, &local);
    std::ostringstream out;
    out << std::put_time(&local, "%Y-%m-%d %H:%M:%S");
    return out.str();
}

// One practised lesson end to end, headless on the virtual clock: the real engines with the
// application's prompt pack and recogniser data, the microphone hearing each sentence read by another
// synthetic voice (the second one 30 dB quieter), and the demo school server in the test taking the
// score and the signed recordings upload.
class LessonEndToEndTest : public ExerciseFlowTest {
protected:
    LessonEndToEndTest()
    {
        fs::copy(PARLORA_DEMO_DIR, site, fs::copy_options::recursive);
        dataSite = std::make_unique<schoolserver::DataSite>(
            site, fnd::Configuration::shared()->string("upload.signingConstant"), nullptr);
        dataSite->install(server());
        AppInfo& account = *DataSource::sharedDataSource()->appInfo();
        account.schoolUrl = server().baseUrl();
        account.userId = 42;
        account.userName = "pupil";
        account.passWord = "secret1";
        account.domainId = "school7";
        account.parentsTelephone = "13800000000";
        account.macAddress = "3F2A9C1D7E4B";  // the device code names the upload's folder on the server
        CoreServices::start();
        AppSetting& setting = *DataSource::sharedDataSource()->appSetting();
        setting.strictDegree = 2;  // no off-script check: refusal is tested elsewhere
        setting.passScore = 0;     // every scored attempt passes, so the sounds are known in advance
        for (std::size_t i = 0; i < lesson->sentences()->size(); ++i) {
            auto utterance = speechfixture::SpeechFixture::speak((*lesson->sentences())[i]->contentString, "en-us+f3");
            if (i == 1)
                for (auto& sample : utterance.audio.samples) sample = static_cast<std::int16_t>(sample * 0.0316);
            const fs::path wav = home() / ("reading" + std::to_string(i) + ".wav");
            speechfixture::SpeechFixture::save(utterance, wav.string(), (home() / "reading.meta").string());
            readings.push_back(wav);
        }
    }
    // The data site answers the server's requests and goes before the base class stops the server: the server
    // stops first, so a request still in flight never reads a site that is gone.
    ~LessonEndToEndTest() override
    {
        CoreServices::stop();
        server().stop();
    }

    // Practises the lesson in `mode` from the first tap to the hand-over, the microphone hearing the
    // current sentence's reading; the sounds heard as "kind@step".
    std::vector<std::string> practise(std::int64_t mode)
    {
        DataSource::sharedDataSource()->appSetting()->readMode = mode;
        screen = std::make_shared<Screen>(book, lesson, engines);
        show();
        std::vector<std::string> sounds;
        std::weak_ptr<media::AudioPlayer> last;
        EXPECT_TRUE(driver().tap(mode == practice::mode::kRecitation
                                     ? static_cast<ui::View&>(screen->controls().recordRing())
                                     : static_cast<ui::View&>(screen->controls().playRing())));
        std::int64_t hearing = -1;
        until([&] {
            note(sounds, last);
            const auto index = screen->currentSentenceIndex();
            if (index != hearing && index >= 0 && index < static_cast<std::int64_t>(readings.size())) {
                media().setRecordingSourceFile(readings[static_cast<std::size_t>(index)]);
                hearing = index;
            }
            return screen->resultRepeatUpload() != nullptr;
        });
        note(sounds, last);
        return sounds;
    }
    // Moves the clock from event to event (letting real work such as zip packing arrive) until `done`.
    bool until(const std::function<bool()>& done)
    {
        for (int i = 0; i < 2000 && !done(); ++i)
            if (!driver().advanceToNextEvent() && !driver().runUntil(done, 30)) break;
        return done();
    }
    // The report's status lines in the order they were shown, until `last`.
    std::vector<std::string> statusesUntil(const std::string& last)
    {
        const auto status = [this] {
            return screen->resultAlertView() ? screen->resultAlertView()->progressLabel().text() : std::string();
        };
        auto watcher = std::make_shared<ReportWatcher>(status);
        RequestManager::sharedRequestManager()->addDelegate(watcher);
        driver().runUntil([&] { return status() == last; }, 60);
        RequestManager::sharedRequestManager()->removeDelegate(watcher);
        return watcher->seen;
    }
    std::vector<schoolserver::SchoolServer::Request> requests(const std::string& pathOrAction)
    {
        std::vector<schoolserver::SchoolServer::Request> found;
        for (const auto& request : server().requests())
            if (request.action == pathOrAction || request.path == pathOrAction) found.push_back(request);
        return found;
    }
    // The files the demo server unpacked from the recordings uploads.
    std::vector<std::string> receivedRecordings()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(site / "received"))
            if (entry.path().extension() == ".mp3") names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path site = home() / "site";
    std::unique_ptr<schoolserver::DataSite> dataSite;
    std::shared_ptr<NotingEngines> engines = std::make_shared<NotingEngines>();
    std::vector<fs::path> readings;
};

TEST_F(LessonEndToEndTest, SmartModeLessonRunsToTheUploadedReport)
{
    // The score's answer waits until the report is up, so the report shows the upload from its start:
    // the report comes once the zip is packed and the closing prompt has ended, which on a loaded machine
    // can be after the upload has begun.
    const auto answerScore = server().handler("multiScore");
    server().setHandler("multiScore", [answerScore](const auto& request) {
        auto reply = answerScore(request);
        reply.stall = true;
        return reply;
    });
    const auto sounds = practise(practice::mode::kSmart);
    ASSERT_TRUE(screen->resultRepeatUpload());
    const auto round = screen->resultRepeatUpload();
    ASSERT_TRUE(until([&] { return screen->resultAlertView() != nullptr; })) << "the report";
    EXPECT_EQ(driver().topAlert(), nullptr) << (driver().topAlert() ? driver().topAlert()->message() : "");

    // Per attempt: reference, record cue, stop cue, feedback, own recording, then the face (only
    // for an attempt the engine scored) and a prompt; the last one ends with the lesson-end prompt.
    // Every attempt passes (pass score 0) unless the engine refused it, which is asked once more.
    std::vector<std::string> expected = {"1@2"};
    std::map<std::string, const NotingEngines::Call*> lastOfSentence;
    for (std::size_t k = 0; k < engines->calls.size(); ++k) {
        const auto& call = engines->calls[k];
        lastOfSentence[call.reference] = &call;
        for (const char* sound : {"3@2", "4@3", "5@4", "6@4", "6@4", "7@4"}) expected.push_back(sound);
        if (k + 1 == engines->calls.size()) {
            expected.push_back("10@1");
        } else {
            if (call.result.returnCode >= 0) expected.push_back("8@1");
            expected.push_back("9@1");
        }
    }
    EXPECT_EQ(joined(sounds), joined(expected));
    ASSERT_EQ(lastOfSentence.size(), 3u) << "every sentence was scored";

    // Each sentence's MP3 as long as its last recording.
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string name = "1-" + std::to_string(i + 1) + ".mp3";
        const std::string reference =
            *EVGetPathWithType(EVPathTypeSentenceWav, std::shared_ptr<const Sentence>((*lesson->sentences())[i]));
        ASSERT_EQ(lastOfSentence.count(reference), 1u) << name;
        ASSERT_EQ(screen->recordPaths().count(name), 1u) << name;
        const auto seconds = media::SoundFile::probeDuration(screen->recordPaths().at(name));
        ASSERT_TRUE(seconds) << name;
        EXPECT_NEAR(*seconds, lastOfSentence[reference]->recordingSeconds, 0.25) << name;
    }

    // The stored counts and total, from the engine's phone scores of each sentence's last attempt.
    Totals totals;
    for (const auto& [reference, call] : lastOfSentence) add(totals, call->result);
    ASSERT_GT(totals.syllables, 0);
    EXPECT_EQ(round->totalSyllable(), totals.syllables);
    EXPECT_EQ(round->good, totals.good);
    EXPECT_EQ(round->general(), totals.general);
    EXPECT_EQ(round->bad, totals.bad);
    const double c = round->complete * 100;
    const double penalty = c < 20 ? 0 : static_cast<float>(c - 20);
    const double total = std::clamp(totals.weights * (100.0 / totals.syllables) - penalty, 5.0, 100.0);
    EXPECT_NEAR(round->totalScore, total, 1e-3);

    // The report follows the upload to its end.
    ASSERT_TRUE(waitForSent("multiScore"));
    server().releaseStalls();
    const auto statuses = statusesUntil("成绩上传成功");
    EXPECT_EQ(statuses, (std::vector<std::string>{"成绩上传中...", "录音文件上传中...", "成绩上传成功"}));
    EXPECT_EQ(screen->resultAlertView()->uploadButton().tag(), ResultAlertView::kMoreTag);
    EXPECT_EQ(screen->resultAlertView()->uploadButton().customTitle(), "更多");
    EXPECT_TRUE(round->isResultUpload);

    // The server: the score with its fourteen parameters, then one accepted upload of the three MP3s.
    const auto scores = requests("multiScore");
    ASSERT_EQ(scores.size(), 1u);
    const auto trunc = std::to_string(static_cast<int>(round->totalScore));
    const nlohmann::json parameters = {"school7", "pupil", "secret1", "42", trunc, "9001", "897",
                                       std::to_string(totals.syllables), std::to_string(totals.good),
                                       std::to_string(totals.general), std::to_string(totals.bad),
                                       dateText(*round->resultDate()), trunc, "11"};
    EXPECT_EQ(scores[0].paras, parameters);
    EXPECT_EQ(requests(FileUploader::kUploadPath).size(), 1u);
    EXPECT_EQ(receivedRecordings(), (std::vector<std::string>{"1-1.mp3", "1-2.mp3", "1-3.mp3"}));

    // A fresh round.
    EXPECT_EQ(screen->currentSentenceIndex(), 0);
    EXPECT_EQ(screen->state(), 1);
    EXPECT_TRUE(screen->result()->sentenceResults().empty());
    EXPECT_NE(screen->result(), round);
}

TEST_F(LessonEndToEndTest, QuickModePlaysNoFeedbackAndRecitationEndsWithItsVerdict)
{
    const auto sounds = practise(practice::mode::kQuick);
    ASSERT_TRUE(screen->resultRepeatUpload());
    EXPECT_EQ(std::count_if(sounds.begin(), sounds.end(), [](const std::string& s) { return s.rfind("6@", 0) == 0; }), 0)
        << joined(sounds);
    // The report comes once the round's zip is packed and the closing prompt has ended.
    EXPECT_TRUE(until([&] { return screen->resultAlertView() != nullptr; })) << "the quick mode's report";
    navigation->popViewController(false);
    driver().settle();

    practise(practice::mode::kRecitation);
    ASSERT_TRUE(screen->resultRepeatUpload());
    ASSERT_TRUE(until([&] { return driver().topAlert() != nullptr; }));
    EXPECT_EQ(screen->resultAlertView(), nullptr);
    EXPECT_EQ(driver().topAlert()->title(), "结果");
    EXPECT_EQ(driver().topAlert()->message(), screen->resultRepeatUpload()->totalScore == -98 ? "背诵通过" : "背诵不过");
}


TEST_F(LessonEndToEndTest, ThePractisedLessonIsListedInTheHubAsUploaded)
{
    practise(practice::mode::kSmart);
    const auto round = screen->resultRepeatUpload();
    ASSERT_TRUE(round);
    statusesUntil("成绩上传成功");
    ASSERT_TRUE(round->isResultUpload);
    navigation->popViewController(false);
    driver().settle();

    auto hub = std::make_shared<ResultViewController>();
    navigation->pushViewController(hub, false);
    driver().settle();
    ASSERT_TRUE(driver().selectSegment(hub->segmentControl(), 2));
    driver().settle();
    EXPECT_EQ(driver().topAlert(), nullptr) << "everything was uploaded";
    ASSERT_EQ(hub->results().front(), round);
    auto* row = dynamic_cast<ResultCell*>(hub->tableView().cellForRow({0, 0}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->scoreLabel().text(), std::to_string(static_cast<int>(round->totalScore)));
    EXPECT_EQ(row->uploadLabel().text(), "分数:\n\n\n          已上传");
    ASSERT_TRUE(driver().tap(*row));
    ASSERT_TRUE(hub->resultAlertView());
    EXPECT_EQ(hub->resultAlertView()->progressLabel().text(), "已上传");
    driver().advance(2);  // the report's fade ends within the test, not in the kit's animator after it
    driver().runUntil([] { return RequestManager::sharedRequestManager()->runningRequestCount() == 0; }, 10);
}

}  // namespace lesson_end_to_end_test
