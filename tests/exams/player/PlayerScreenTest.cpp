// The test player driven through the screen on the virtual clock: whole papers from loading to their upload,
// typed and chosen answers, papers without events, refused papers, the end that never waits for ever and the
// alerts after the zip.
#include "../PaperFixtures.h"

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/Result.h"
#include "core/ScreenMakers.h"
#include "core/request/RequestManager.h"
#include "exams/ExamsArchiveClasses.h"
#include "exams/YCDataInfo.h"
#include "exams/YCListeningTestViewController.h"
#include "exams/answers/FinishedHomeworkList.h"
#include "exams/answers/YCResult.h"
#include "exams/player/AnswerRecorder.h"
#include "exams/player/RecordingsTable.h"
#include "exams/player/TestResultFlow.h"
#include "exams/player/UnansweredItems.h"
#include "exams/player/YCListeningProgressView.h"
#include "exams/player/YCSpokenProgressView.h"
#include "exams/rows/YCBlankTitelShotTableViewCell.h"
#include "exams/rows/YCQuestionTableViewCell.h"
#include "exams/views/YCAlertView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/media/AudioPlayer.h"
#include "platform/net/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "schoolserver/HomeworkSite.h"
#include "speechfixture/SpeechFixture.h"
#include "support/FileBytes.h"
#include "support/ScreenTest.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>

namespace player_screen_test {

namespace fs = std::filesystem;
using paperfixtures::Json;

const std::set<std::string> kTimeLine{"eventType3_start", "eventType3_tiping", "eventType3_end",
                                      "eventType1_start", "eventType1_recording", "eventType1_end",
                                      "eventType2", "eventType2completed"};

Json paperEvent(const std::string& group, const std::string& title, const std::string& start, const std::string& end,
           const std::string& type)
{
    return Json{{"groupid", group}, {"titleid", title}, {"start", start}, {"end", end}, {"eventtype", type}};
}

// The spoken paper with a time line over its whole audio: each group starts with a type-2 event; three
// per-item windows in the read-aloud group, one window in the one-file read-aloud group, a question and a
// statement; the last group is a statement (one file).
Json wholeSpokenPaper()
{
    Json recipe = paperfixtures::spokenPaper();
    recipe["events"] = Json::array({
        paperEvent("5", "0", "0", "2", "2"),
        paperEvent("5", "51", "6", "8", "1"), paperEvent("5", "52", "12", "14", "1"), paperEvent("5", "53", "18", "20", "1"),
        paperEvent("6", "0", "21", "21", "2"), paperEvent("6", "-1", "27", "29", "1"),
        paperEvent("7", "0", "30", "30", "2"), paperEvent("7", "71", "31", "34", "3"), paperEvent("7", "71", "36", "38", "1"),
        paperEvent("8", "0", "39", "39", "2"), paperEvent("8", "81", "45", "48", "1"),
    });
    return recipe;
}
constexpr double kWholeSpokenSeconds = 51;

// The entries of a zip in order: name and uncompressed size.
std::vector<std::pair<std::string, std::uint64_t>> zipEntries(const fs::path& zip)
{
    std::vector<std::pair<std::string, std::uint64_t>> entries;
    unzFile unz = unzOpen64(zip.c_str());
    for (int step = unzGoToFirstFile(unz); step == UNZ_OK; step = unzGoToNextFile(unz)) {
        char name[512];
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(unz, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        entries.emplace_back(name, info.uncompressed_size);
    }
    unzClose(unz);
    return entries;
}

std::vector<std::string> zipNames(const fs::path& zip)
{
    std::vector<std::string> names;
    for (const auto& entry : zipEntries(zip)) names.push_back(entry.first);
    return names;
}

std::set<std::string> answerLines(const std::string& text)
{
    std::set<std::string> out;
    for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        out.insert(text.substr(start, end - start));
    return out;
}

class PlayerScreenTest : public testsupport::ScreenTest {
protected:
    PlayerScreenTest()
    {
        net::Reachability::setFixedAnswer(true);
        ExamsArchiveClasses::registerAll();
        AppInfo& info = *DataSource::sharedDataSource()->appInfo();
        info.schoolUrl = server().baseUrl();
        info.domainId = "parlora";
        info.userName = "pupil";
        info.userId = 42;
        site = schoolserver::HomeworkSite::install(server(), home() / "site", {});
        hub = std::make_shared<ui::ViewController>("hub");
        ScreenMakers::setIsHomeworkHub([this](const ui::ViewController& screen) { return &screen == hub.get(); });
        const auto utterance = speechfixture::SpeechFixture::speak("Good morning, how are you today?", "en-us");
        media::PcmAudio speech;
        speech.sampleRate = 8000;
        speech.samples = utterance.audio.samples;
        media().setRecordingSource(speech);
        traceToken = fnd::NotificationCenter::defaultCenter().addObserver("", nullptr, [this](const fnd::Notification& note) {
            if (kTimeLine.count(note.name)) trace.push_back({note.name, audioSecond(), note.userInfo});
        });
    }
    ~PlayerScreenTest() override
    {
        fnd::NotificationCenter::defaultCenter().removeObserver(traceToken);
        ScreenMakers::reset();
        RequestManager::releaseInstance();
        DataSource::releaseInstance();
        net::Reachability::setFixedAnswer(std::nullopt);
    }

    struct Posted {
        std::string name;
        std::int64_t second;
        nlohmann::json userInfo;
    };

    static fs::path documents() { return fnd::StorageFolders::documents(); }

    // The whole second of the paper audio, as the tick reads it.
    std::int64_t audioSecond()
    {
        return screen && screen->audioPlayer() ? static_cast<std::int64_t>(std::floor(screen->audioPlayer()->currentTime())) : -1;
    }

    // Writes the paper's package, sets the test context and opens the player above the hub.
    void open(const Json& recipe, double audioSeconds, const std::string& otherHomeworkId = "(null)")
    {
        const std::string examId = recipe["exam"]["examId"];
        fs::create_directories(documents());
        paperfixtures::writePaper(recipe, documents() / (examId + ".zip"));
        media().setDuration((documents() / examId / "0.mp3").string(), audioSeconds);
        YCDataInfo& context = YCDataInfo::sharedDataInfo();
        context.currentExamId = examId;
        context.currentBookName = "三年级听力";
        context.currentPaperName = "第一单元听说测试";
        context.currentHomeWorkId = "(null)";
        driver().showInNavigation(hub);
        screen = std::make_shared<YCListeningTestViewController>(otherHomeworkId);
        driver().navigation()->pushViewController(screen, false);
        driver().settle();
        ASSERT_TRUE(driver().runUntil([&] { return screen->examModel() != nullptr || driver().topController() == hub.get(); }));
    }

    // Plays the audio to its end and waits for the zip's alert.
    void playToTheEnd(double audioSeconds)
    {
        driver().advance(audioSeconds + 1.5);
        ASSERT_TRUE(driver().runUntil([&] { return alert("考试结束，请上传考试结果") != nullptr; }, 20));
    }

    YCAlertView* alert(const std::string& message)
    {
        return driver().find<YCAlertView>([&](const YCAlertView& view) {
            return view.message().value_or(view.title().value_or("")) == message && view.superview() != nullptr;
        });
    }

    // Waits for the alert naming the items left without a recording and closes it.
    void passUnanswered(const std::vector<std::string>& items)
    {
        ASSERT_TRUE(driver().runUntil([&] { return alert(UnansweredItems::message(items)) != nullptr; }, 20))
            << UnansweredItems::message(items);
        ASSERT_TRUE(press("确定"));
    }

    // Taps a button of the alert on screen and lets the alert close.
    bool press(const std::string& title)
    {
        if (!driver().tap(title)) return false;
        driver().advance(0.5);
        return true;
    }

    std::vector<std::shared_ptr<Result>> results()
    {
        auto data = DataSource::sharedDataSource();
        return data->userResults[data->userKey()];
    }

    std::string read(const fs::path& path) { return testsupport::readFile(path); }

    std::shared_ptr<schoolserver::HomeworkSite> site;
    std::shared_ptr<ui::ViewController> hub;
    std::shared_ptr<YCListeningTestViewController> screen;
    std::vector<Posted> trace;
    fnd::ObserverToken traceToken;
};

TEST_F(PlayerScreenTest, AWholeSpokenPaperIsRecordedZippedUploadedAndKept)
{
    std::vector<std::pair<std::int64_t, std::string>> recorders;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver("eventType3_end", nullptr, [&](const auto&) {
        driver().loop().post([&, second = audioSecond()] {
            if (auto* recorder = screen->answerRecorder(); recorder && recorder->target())
                recorders.emplace_back(second, recorder->target()->baseName);
        });
    });
    open(wholeSpokenPaper(), kWholeSpokenSeconds, "w77");
    ASSERT_EQ(screen->examModel()->examId, "3102");
    EXPECT_TRUE(screen->spokenProgressView().isHidden() == false);
    playToTheEnd(kWholeSpokenSeconds);
    fnd::NotificationCenter::defaultCenter().removeObserver(token);

    // Groups follow the count of type-2 events; a recorder is made one second before each window.
    std::vector<std::pair<std::string, std::int64_t>> groups;
    for (const auto& posted : trace)
        if (posted.name == "eventType2completed") groups.emplace_back(posted.name, posted.second);
    EXPECT_EQ(groups.size(), 5u) << "the first group at loading, then one per type-2 event";
    EXPECT_EQ(recorders, (std::vector<std::pair<std::int64_t, std::string>>{
                             {5, "551"}, {11, "552"}, {17, "553"}, {26, "6"}, {35, "771"}, {44, "8"}}));
    std::vector<std::int64_t> starts, ends;
    for (const auto& posted : trace) {
        if (posted.name == "eventType1_start") starts.push_back(posted.second);
        if (posted.name == "eventType1_end") ends.push_back(posted.second);
    }
    EXPECT_EQ(starts, (std::vector<std::int64_t>{6, 12, 18, 27, 36, 45}));
    EXPECT_EQ(ends, (std::vector<std::int64_t>{8, 14, 20, 29, 38, 48}));

    // The zip: the two answer files and every converted recording.
    const auto recordings = screen->recordings()->recordings();
    std::set<std::string> endings;
    for (const auto& [name, file] : recordings) {
        endings.insert(name.substr(name.rfind('_') + 1));
        EXPECT_TRUE(fs::exists(file)) << name;
    }
    EXPECT_EQ(endings, (std::set<std::string>{"51.amr", "52.amr", "53.amr", "71.amr", "-1.mp3"}));
    EXPECT_EQ(recordings.size(), 6u) << "one MP3 per one-file group: 6 and 8";
    const fs::path zip = documents() / screen->resultFlow()->zipName();
    auto names = zipNames(zip);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "answer.txt");
    EXPECT_EQ(names[1], "examResult.txt");
    EXPECT_EQ(std::set<std::string>(names.begin() + 2, names.end()).size(), recordings.size());
    const std::string testLine = read(documents() / "examResult.txt");
    EXPECT_EQ(testLine.rfind("parlora#@#(null)#@#42#@#3102#@#1#@#1#@#2#@#", 0), 0u) << testLine;

    // "立即上传": the progress alert, the accepted reply, the message for a spoken paper.
    ASSERT_TRUE(press("立即上传"));
    ASSERT_TRUE(driver().runUntil([&] { return alert("上传成功，预计半小时到一小时后显示成绩。") != nullptr; }, 20));
    ASSERT_EQ(site->examUploads().size(), 1u);
    const auto kept = results();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept[0]->resultType, Result::TimedTest);
    EXPECT_EQ(kept[0]->ycscoreId, "1001");
    EXPECT_EQ(kept[0]->totalScore, 86);
    EXPECT_EQ(kept[0]->bookName, "三年级听力");
    EXPECT_EQ(kept[0]->lessonName, "第一单元听说测试");
    EXPECT_TRUE(kept[0]->isResultUpload);
    EXPECT_TRUE(fs::exists(YCResult::archivePath(documents(), "3102")));
    EXPECT_EQ(exams::FinishedHomeworkList::read(fnd::StorageFolders::caches(), 42), std::vector<std::string>{"w77"});
    ASSERT_TRUE(press("确定"));
    driver().advance(1);
    EXPECT_EQ(driver().topController(), hub.get());
}

TEST_F(PlayerScreenTest, TypedAndChosenAnswersAreWrittenAtEachGroupChange)
{
    open(paperfixtures::listeningPaper(), 20);
    driver().advance(1.5);
    EXPECT_EQ(screen->groupModel()->groupId, "1");
    EXPECT_FALSE(screen->listeningProgressView().isHidden());
    auto* choice = driver().find<YCQuestionTableViewCell>();
    ASSERT_NE(choice, nullptr);
    choice->selectAnswer(101);
    driver().advance(10.5);
    EXPECT_EQ(screen->groupModel()->groupId, "2");
    auto fields = driver().findAll<ui::TextField>();
    ASSERT_FALSE(fields.empty());
    ASSERT_TRUE(driver().tap(*fields[0]));
    fields[0]->setText("seven");
    fields[0]->endEditingForced();
    const std::set<std::string> first = answerLines(read(documents() / "answer.txt"));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first.begin()->rfind("1#@#1#@#11#@#", 0), 0u) << *first.begin();
    playToTheEnd(20);
    const auto lines = answerLines(read(documents() / "answer.txt"));
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines.count("2#@#4#@#21#@#seven")) << *lines.rbegin();
    EXPECT_TRUE(screen->recordings()->recordings().empty());
}

TEST_F(PlayerScreenTest, APaperWithoutEventsShowsEveryGroupAndWritesEachAnswerOnce)
{
    open(paperfixtures::noEventsPaper(), 5);
    EXPECT_TRUE(screen->isEmptyEvent());
    EXPECT_EQ(screen->tableView().numberOfSections(), 2);
    auto fields = driver().findAll<ui::TextField>();
    if (fields.empty()) {
        screen->tableView().scrollToRow({1, 1}, ui::TableViewScrollPosition::Top, false);
        driver().settle();
        fields = driver().findAll<ui::TextField>();
    }
    ASSERT_FALSE(fields.empty());
    ASSERT_TRUE(driver().tap(*fields[0]));
    fields[0]->setText("one");
    fields[0]->endEditingForced();
    for (int i = 0; i < 3; ++i) {
        screen->tableView().scrollToRow({0, 0}, ui::TableViewScrollPosition::Top, false);
        screen->tableView().scrollToRow({1, 1}, ui::TableViewScrollPosition::Top, false);
        driver().settle();
    }
    playToTheEnd(5);
    EXPECT_EQ(answerLines(read(documents() / "answer.txt")), (std::set<std::string>{"2#@#4#@#21#@#one"}));
    const std::string text = read(documents() / "answer.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

TEST_F(PlayerScreenTest, APaperWhoseAudioCannotBePlayedIsNotStarted)
{
    media().refuseOpening((documents() / "3101" / "0.mp3").string());
    driver().showInNavigation(hub);
    YCDataInfo::sharedDataInfo().currentExamId = "3101";
    fs::create_directories(documents());
    paperfixtures::writePaper(paperfixtures::listeningPaper(), documents() / "3101.zip");
    screen = std::make_shared<YCListeningTestViewController>();
    driver().navigation()->pushViewController(screen, false);
    ASSERT_TRUE(driver().runUntil([&] { return driver().topAlert() != nullptr; }));
    EXPECT_EQ(driver().topAlert()->message(), "试卷无法打开，请重新下载试卷。");
    driver().advance(1);
    EXPECT_EQ(driver().topController(), hub.get());
    EXPECT_EQ(screen->resultFlow(), nullptr);
}

TEST_F(PlayerScreenTest, ATypeTwoEventMoreThanGroupsKeepsTheLastGroup)
{
    Json recipe = paperfixtures::listeningPaper();
    recipe["events"].push_back(paperEvent("2", "0", "15", "16", "2"));
    open(recipe, 20);
    driver().advance(17);
    EXPECT_EQ(screen->groupModel()->groupId, "2");
    EXPECT_EQ(screen->currentGroupIndex(), 2);
    playToTheEnd(20);
}

TEST_F(PlayerScreenTest, ASpokenPaperEndingOnAChoiceGroupStillZipsItsRecordings)
{
    Json recipe = wholeSpokenPaper();
    recipe["groups"].push_back(paperfixtures::listeningPaper()["groups"][0]);
    recipe["events"].push_back(paperEvent("1", "0", "49", "49", "2"));
    open(recipe, 53);
    playToTheEnd(53);
    EXPECT_EQ(screen->groupModel()->groupType, "1");
    EXPECT_EQ(zipNames(documents() / screen->resultFlow()->zipName()).size(), 2u + 6u);
}

TEST_F(PlayerScreenTest, AConversionHeldPastTheBoundIsLeftOutAndItsItemNamed)
{
    // The gate the held conversion waits at. The conversion's thread shares it, since it may still be
    // leaving the wait when the test ends.
    struct Gate {
        std::mutex mutex;
        std::condition_variable released;
        bool release = false;
    };
    const auto gate = std::make_shared<Gate>();
    // Lets the held conversion go however the test ends, before the player waits for it.
    struct Release {
        std::shared_ptr<Gate> gate;
        ~Release()
        {
            {
                std::lock_guard lock(gate->mutex);
                gate->release = true;
            }
            gate->released.notify_all();
        }
    } releaseAtEnd{gate};
    Json recipe = wholeSpokenPaper();
    recipe["events"] = Json::array({paperEvent("5", "0", "0", "2", "2"), paperEvent("5", "51", "6", "8", "1")});
    open(recipe, 10);
    screen->answerRecorder()->setConverter([gate](const exams::StoppedRecording&, const fs::path&, std::int64_t) {
        std::unique_lock lock(gate->mutex);
        gate->released.wait(lock, [&] { return gate->release; });
        return std::optional<exams::ConvertedRecording>();
    });
    driver().advance(11);
    EXPECT_EQ(screen->recordings()->pending(), 1u);
    ASSERT_NE(driver().hud(), nullptr);
    EXPECT_EQ(driver().hud()->labelText(), "准备提交");
    EXPECT_EQ(alert("考试结束，请上传考试结果"), nullptr);
    driver().advance(31);
    passUnanswered({"Read 第1题"});
    ASSERT_TRUE(driver().runUntil([&] { return alert("考试结束，请上传考试结果") != nullptr; }, 20));
}

TEST_F(PlayerScreenTest, AFailingConversionDoesNotHoldTheEndAndItsItemIsNamed)
{
    Json recipe = wholeSpokenPaper();
    recipe["events"] = Json::array({paperEvent("5", "0", "0", "2", "2"), paperEvent("5", "51", "6", "8", "1")});
    open(recipe, 10);
    screen->answerRecorder()->setConverter([](const exams::StoppedRecording&, const fs::path&, std::int64_t)
                                               -> std::optional<exams::ConvertedRecording> {
        throw std::runtime_error("unreadable");
    });
    driver().advance(11.5);
    passUnanswered({"Read 第1题"});
    ASSERT_TRUE(driver().runUntil([&] { return alert("考试结束，请上传考试结果") != nullptr; }, 20));
    EXPECT_EQ(zipNames(documents() / screen->resultFlow()->zipName()).size(), 2u);
}

TEST_F(PlayerScreenTest, AWindowBeyondItsGroupsItemsIsNamedRatherThanDropped)
{
    // The question group holds one item, but the time line opens a second window for it: that window has no
    // recording to go to.
    Json recipe = wholeSpokenPaper();
    recipe["groups"] = Json::array({recipe["groups"][2]});
    recipe["events"] = Json::array({paperEvent("7", "0", "0", "2", "2"), paperEvent("7", "71", "6", "8", "1"),
                                    paperEvent("7", "72", "12", "14", "1")});
    open(recipe, 16);
    driver().advance(17.5);
    passUnanswered({"Answer"});
    ASSERT_TRUE(driver().runUntil([&] { return alert("考试结束，请上传考试结果") != nullptr; }, 20));
    const auto names = zipNames(documents() / screen->resultFlow()->zipName());
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[2].substr(names[2].rfind('_') + 1), "71.amr");
}

// A recording window of a paper: the ending of its entry in the result zip, its item as the alert names it,
// and its seconds on the time line.
struct Window {
    std::string ending;
    std::string item;
    double start, end;
};

// Shaped as the demo's spoken paper, with one window more: the read-aloud items 51 (7 to 8) and 52 (10 to 12),
// then the question 71 (18 to 23), whose group comes at 12 and whose preparation starts at 14.
Json laggedPaper()
{
    Json recipe = paperfixtures::spokenPaper();
    recipe["groups"] = Json::array({recipe["groups"][0], recipe["groups"][2]});
    recipe["groups"][0]["lists"][0]["items"].erase(2);  // the read-aloud group holds the two items it records
    recipe["events"] = Json::array({
        paperEvent("5", "0", "0", "3", "2"), paperEvent("5", "51", "7", "8", "1"), paperEvent("5", "52", "10", "12", "1"),
        paperEvent("7", "0", "12", "12", "2"), paperEvent("7", "71", "18", "23", "1"),
    });
    return recipe;
}
const std::vector<Window> kLaggedWindows{{"51.amr", "Read 第1题", 7, 8}, {"52.amr", "Read 第2题", 10, 12},
                                         {"71.amr", "Answer 第1题", 18, 23}};

// The demo's spoken paper: the read-aloud item 51 (preparation from 4, window 7 to 11), then the question 71
// (its group at 12, preparation from 15, window 18 to 23), 25 s of audio.
Json demoShapedPaper()
{
    Json recipe = paperfixtures::spokenPaper();
    recipe["groups"] = Json::array({recipe["groups"][0], recipe["groups"][2]});
    recipe["groups"][0]["lists"][0]["items"] = Json::array({recipe["groups"][0]["lists"][0]["items"][0]});
    recipe["events"] = Json::array({
        paperEvent("5", "0", "0", "3", "2"), paperEvent("5", "51", "4", "7", "3"), paperEvent("5", "51", "7", "11", "1"),
        paperEvent("7", "0", "12", "14", "2"), paperEvent("7", "71", "15", "18", "3"), paperEvent("7", "71", "18", "23", "1"),
    });
    return recipe;
}
const std::vector<Window> kDemoWindows{{"51.amr", "Read 第1题", 7, 11}, {"71.amr", "Answer 第1题", 18, 23}};
constexpr double kDemoSeconds = 25;

// The seconds of speech in an AMR entry of the result zip: 20 ms per frame of 32 bytes (12.2 kbit/s) after the
// 6-byte header.
double amrSeconds(std::uint64_t bytes) { return bytes > 6 ? static_cast<double>((bytes - 6) / 32) * 0.02 : 0; }

// The run loop stalls (the clock jumps and no tick runs) when the audio reaches `from`, for `stall` seconds;
// afterwards the tick walks each window's remaining stages one tick at a time, past the audio's end while a
// window is open. Whatever the stall, each window's item has a recording of exactly its window's length in the
// zip (not shorter, and not longer by the stall) or is named in the alert before the upload, never both.
class LaggingPlayerTest : public PlayerScreenTest {
protected:
    struct Outcome {
        std::set<std::string> recorded;  // endings of the recordings in the zip
        std::vector<std::string> unanswered;
    };

    Outcome playStalled(const Json& paper, const std::vector<Window>& windows, double from, double stall, double audio)
    {
        const std::string when = "stall of " + std::to_string(stall) + " s from " + std::to_string(from) + " s";
        open(paper, audio);
        driver().advance(from);
        driver().clock().advance(fnd::seconds(stall));
        driver().advance(std::max(0.0, audio - from - stall) + 1.5);
        // Windows the stall left open record their lengths after the audio (at most 1 + 2 + 5 s), well within the
        // bound of the wait for the last conversion.
        driver().advance(12);
        EXPECT_TRUE(driver().runUntil([&] { return screen->resultFlow() && screen->resultFlow()->zipMade(); }, 20)) << when;
        Outcome outcome;
        outcome.unanswered = screen->recordings()->unansweredItems();
        if (!outcome.unanswered.empty()) passUnanswered(outcome.unanswered);
        EXPECT_TRUE(driver().runUntil([&] { return alert("考试结束，请上传考试结果") != nullptr; }, 20)) << when;
        std::map<std::string, double> seconds;
        for (const auto& [name, bytes] : zipEntries(documents() / screen->resultFlow()->zipName()))
            if (name.find('_') != std::string::npos) seconds[name.substr(name.rfind('_') + 1)] = amrSeconds(bytes);
        for (const auto& [ending, length] : seconds) outcome.recorded.insert(ending);
        for (const Window& window : windows) {
            const bool named = std::count(outcome.unanswered.begin(), outcome.unanswered.end(), window.item) > 0;
            const auto recording = seconds.find(window.ending);
            EXPECT_NE(named, recording != seconds.end()) << when << ": " << window.item << " named " << named;
            if (recording != seconds.end()) {
                EXPECT_NEAR(recording->second, window.end - window.start, 0.05)
                    << when << ": " << window.ending << " is not as long as its window";
            }
        }
        return outcome;
    }
};

// Cases a stall makes at the places of the lagged paper's time line that tell them apart.
struct LagCase {
    const char* what;
    double from, stall, audio;
    std::set<std::string> recorded;
    std::vector<std::string> unanswered;
};

class LaggingPlayerCaseTest : public LaggingPlayerTest, public ::testing::WithParamInterface<LagCase> {};

TEST_P(LaggingPlayerCaseTest, WritesEveryWindowItCouldRecordAndNamesTheOthersBeforeTheUpload)
{
    const LagCase& c = GetParam();
    const Outcome outcome = playStalled(laggedPaper(), kLaggedWindows, c.from, c.stall, c.audio);
    EXPECT_EQ(outcome.recorded, c.recorded);
    EXPECT_EQ(outcome.unanswered, c.unanswered);
}

INSTANTIATE_TEST_SUITE_P(
    Stalls, LaggingPlayerCaseTest,
    ::testing::Values(
        LagCase{"over the question's start up to the end of the test: it records its length after the audio", 17.5, 7,
                25, {"51.amr", "52.amr", "71.amr"}, {}},
        LagCase{"9 s from before the question's recorder into the audio's last second", 15.5, 9, 25,
                {"51.amr", "52.amr", "71.amr"}, {}},
        LagCase{"12 s from before the question's preparation past the audio's end", 13.5, 12, 25,
                {"51.amr", "52.amr", "71.amr"}, {}},
        LagCase{"over two windows' starts: the second one's recorder waits for the first to record its length", 5.6, 7,
                25, {"51.amr", "52.amr", "71.amr"}, {}},
        LagCase{"while the question records", 19.5, 7, 40, {"51.amr", "52.amr", "71.amr"}, {}},
        LagCase{"past the question's end in the middle of the test", 17.5, 7, 40, {"51.amr", "52.amr", "71.amr"}, {}},
        LagCase{"over the question's group and the start of its preparation in one tick", 11.5, 3, 25,
                {"51.amr", "52.amr", "71.amr"}, {}},
        LagCase{"past the start of the question's preparation before the screen shows its group", 12.5, 2, 25,
                {"51.amr", "52.amr", "71.amr"}, {}},
        LagCase{"over the second item's whole window: the question's recorder waits for it", 9.5, 7, 40,
                {"51.amr", "52.amr", "71.amr"}, {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The demo's spoken paper with a stall of 3 to 15 s at every second of its audio: over a window's start, inside
// it, over both windows and into or past the audio's end. Every window is recorded at its length.
class LaggingPlayerSweepTest : public LaggingPlayerTest,
                               public ::testing::WithParamInterface<std::tuple<double, double>> {};

TEST_P(LaggingPlayerSweepTest, EachWindowHasARecordingOfItsLength)
{
    const auto [stall, from] = GetParam();
    const Outcome outcome = playStalled(demoShapedPaper(), kDemoWindows, from, stall, kDemoSeconds);
    EXPECT_EQ(outcome.recorded, (std::set<std::string>{"51.amr", "71.amr"}));
    EXPECT_EQ(outcome.unanswered, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EverySecond, LaggingPlayerSweepTest,
                         ::testing::Combine(::testing::Range(3.0, 16.0, 1.0),
                                            ::testing::Range(0.5, kDemoSeconds, 1.0)),
                         [](const auto& info) {
                             return "stall" + std::to_string(static_cast<int>(std::get<0>(info.param))) + "s_from" +
                                    std::to_string(static_cast<int>(std::get<1>(info.param))) + "_5s";
                         });

TEST_F(PlayerScreenTest, LaterUploadsKeepTheResultAndAbandoningAsksAgain)
{
    open(paperfixtures::listeningPaper(), 12);
    playToTheEnd(12);
    ASSERT_TRUE(press("不上传"));
    ASSERT_NE(alert("当前操作会导致本次考试无效，请确认！"), nullptr);
    ASSERT_TRUE(press("取消"));
    ASSERT_NE(alert("考试结束，请上传考试结果"), nullptr);
    ASSERT_TRUE(press("以后上传"));
    auto later = YCResult::read(documents(), "3101");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->uploadType, "未上传");
    ASSERT_TRUE(press("确定"));
    const auto kept = results();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_FALSE(kept[0]->isResultUpload);
    EXPECT_EQ(kept[0]->testExamZipPath, screen->resultFlow()->zipName());
    EXPECT_EQ(kept[0]->examId, "3101");
    driver().advance(1);
    EXPECT_EQ(driver().topController(), hub.get());
    EXPECT_TRUE(site->examUploads().empty());
}

TEST_F(PlayerScreenTest, AFailedUploadCanBeKeptEvenWithoutItsArchiveOrSentAgain)
{
    open(paperfixtures::listeningPaper(), 12);
    playToTheEnd(12);
    site->setScriptedExamReply(schoolserver::SchoolServer::Reply{200, R"({"status":1})"});
    ASSERT_TRUE(press("立即上传"));
    ASSERT_TRUE(driver().runUntil([&] { return alert("上传失败，请检查网络") != nullptr; }, 20));
    site->setScriptedExamReply(std::nullopt);
    ASSERT_TRUE(press("重新上传"));
    ASSERT_TRUE(driver().runUntil([&] { return alert("上传成功，请到我的成绩页面查看成绩。") != nullptr; }, 20));
    EXPECT_EQ(results().size(), 1u);
}

TEST_F(PlayerScreenTest, CancellingAFailedUploadSavesTheResultWhenTheArchiveCannotBeWritten)
{
    open(paperfixtures::listeningPaper(), 12);
    playToTheEnd(12);
    site->setScriptedExamReply(schoolserver::SchoolServer::Reply{200, R"({"status":1})"});
    fs::create_directories(YCResult::archivePath(documents(), "3101") / "blocked");
    ASSERT_TRUE(press("立即上传"));
    driver().advance(2);  // the hint that the record was not kept goes
    ASSERT_TRUE(driver().runUntil([&] { return alert("上传失败，请检查网络") != nullptr; }, 20));
    ASSERT_TRUE(press("取消"));
    const auto kept = results();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_FALSE(kept[0]->isResultUpload);
}

TEST_F(PlayerScreenTest, AFreezeOverTheAudiosEndLeavesTheStripsAtTheEnd)
{
    open(demoShapedPaper(), kDemoSeconds);
    driver().advance(14.5);
    EXPECT_EQ(screen->spokenProgressView().testProgressLabel().text(), "00:14/00:25");
    driver().clock().advance(fnd::seconds(12));  // frozen from 14.5 s of audio past its end
    // The player's end comes before the next tick (a host's player tells it from another thread).
    screen->audioPlayerDidFinishPlaying(*screen->audioPlayer(), true);
    driver().advance(0.5);
    EXPECT_EQ(screen->spokenProgressView().testProgressLabel().text(), "00:25/00:25");
    EXPECT_EQ(screen->listeningProgressView().currentTimeLabel().text(), "00:25");
    driver().advance(12);  // the question records its length after the audio
    EXPECT_EQ(screen->spokenProgressView().testProgressLabel().text(), "00:25/00:25");
    ASSERT_TRUE(driver().runUntil([&] { return screen->resultFlow()->zipMade(); }, 20));
}

// The exam-score uploads held by the server until the test lets them go (at the latest when it ends), then
// answered by `answer`.
class HeldUploads {
public:
    HeldUploads(schoolserver::SchoolServer& server, schoolserver::SchoolServer::Handler answer)
    {
        server.setUpload(schoolserver::HomeworkSite::kExamScorePath,
                         [gate = gate_, answer](const schoolserver::SchoolServer::Request& request) {
                             std::unique_lock lock(gate->mutex);
                             gate->arrived = true;
                             gate->released.wait(lock, [&] { return gate->release; });
                             return answer(request);
                         });
    }
    ~HeldUploads() { release(); }
    bool arrived() const
    {
        std::lock_guard lock(gate_->mutex);
        return gate_->arrived;
    }
    void release()
    {
        {
            std::lock_guard lock(gate_->mutex);
            gate_->release = true;
        }
        gate_->released.notify_all();
    }

private:
    // Shared with the server's thread, which may still be leaving the wait when the test ends.
    struct Gate {
        std::mutex mutex;
        std::condition_variable released;
        bool arrived = false, release = false;
    };
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

// What an application that dies while the upload runs leaves on the device.
TEST_F(PlayerScreenTest, ATestIsKeptAsNotUploadedBeforeItsUploadStartsAndMarkedUploadedOnlyWhenAccepted)
{
    HeldUploads held(server(), [site = site](const auto& request) { return site->answerExamScore(request); });
    const auto stored = [] {  // the tests' Results as a restarted application reads them
        EXPECT_TRUE(DataSource::sharedDataSource()->synchronize()); // once the saves made so far are written
        std::vector<std::shared_ptr<Result>> tests;
        for (const auto& [user, results] : DataSource().userResults)
            for (const auto& result : results)
                if (result->resultType == Result::TimedTest) tests.push_back(result);
        return tests;
    };
    open(paperfixtures::listeningPaper(), 12);
    playToTheEnd(12);
    ASSERT_TRUE(press("立即上传"));
    ASSERT_TRUE(driver().runUntil([&] { return held.arrived(); }));
    auto kept = stored();
    ASSERT_EQ(kept.size(), 1u) << "nothing kept while the upload runs";
    EXPECT_FALSE(kept[0]->isResultUpload);
    EXPECT_EQ(kept[0]->testExamZipPath, screen->resultFlow()->zipName());
    EXPECT_EQ(kept[0]->examId, "3101");
    EXPECT_EQ(kept[0]->bookName, "三年级听力");

    held.release();
    ASSERT_TRUE(driver().runUntil([&] { return alert("上传成功，请到我的成绩页面查看成绩。") != nullptr; }, 20));
    kept = stored();
    ASSERT_EQ(kept.size(), 1u) << "the kept test is marked, not added again";
    EXPECT_TRUE(kept[0]->isResultUpload);
    EXPECT_EQ(kept[0]->testExamZipPath, "");
    EXPECT_EQ(kept[0]->ycscoreId, "1001");
    ASSERT_EQ(results().size(), 1u);
    EXPECT_TRUE(results()[0]->isResultUpload);
}

TEST_F(PlayerScreenTest, AnUploadCancelledThenAbandonedKeepsNothing)
{
    HeldUploads held(server(), [](const auto&) { return schoolserver::SchoolServer::Reply{200, R"({"status":1})"}; });
    open(paperfixtures::listeningPaper(), 12);
    playToTheEnd(12);
    ASSERT_TRUE(press("立即上传"));
    ASSERT_TRUE(driver().runUntil([&] { return held.arrived(); }));
    ASSERT_TRUE(press("取消"));  // the progress alert's
    ASSERT_NE(alert("是否取消上传？取消上传后，您可以在“我的成绩“再次选择上传！"), nullptr);
    ASSERT_TRUE(press("取消"));
    ASSERT_TRUE(press("不上传"));
    ASSERT_TRUE(press("确定"));
    EXPECT_TRUE(results().empty());
    ASSERT_TRUE(DataSource::sharedDataSource()->synchronize());
    EXPECT_TRUE(DataSource().userResults[DataSource::userKeyFor("parlora", 42)].empty());
}

TEST_F(PlayerScreenTest, TheBackAlertPlaysOnOrLeavesWithoutSaving)
{
    open(paperfixtures::listeningPaper(), 20);
    driver().advance(2);
    ASSERT_TRUE(driver().tap(*driver().findByName("backButton")));
    ASSERT_NE(alert("当前操作会导致本次考试无效，请确认！"), nullptr);
    ASSERT_TRUE(press("取消"));
    driver().advance(1);
    EXPECT_EQ(driver().topController(), screen.get());
    ASSERT_TRUE(driver().tap(*driver().findByName("backButton")));
    ASSERT_TRUE(press("确定"));
    driver().advance(1);
    EXPECT_EQ(driver().topController(), hub.get());
    EXPECT_TRUE(results().empty());
}

}  // namespace player_screen_test
