/*
 * Gives each test a ready surrounding for the card screens and takes its process-wide parts down
 * afterwards. The constructor changes shared state (user id, screen makers, log level and sink)
 * and scripts the server's replies, so a test body sets only what differs. Pictures pass from
 * cardPicture or blankPicture through write to PNG files, and the returned paths go to camera,
 * which hands them to the fake device. Messages logged meanwhile gather in logged, where count
 * looks them up. The sink points into the fixture, so it has to be removed before the fixture
 * dies.
 */
#pragma once
// The card screens' fixture: the signed-in pupil 1001, the homework hub's makers, the school server with the
// homework site and one card homework's key, camera pictures drawn with the card drawer, and the log kept.
#include "shell/ShelfScreenTest.h"

#include "cardgen/CardDrawer.h"
#include "cardgen/CardPng.h"
#include "core/request/OtherHomeworkInfo.h"
#include "platform/foundation/Log.h"
#include "support/media/FakeMediaDevices.h"
#include "practice/ResultViewController.h"
#include "schoolserver/HomeworkSite.h"

#include <algorithm>
#include <string>
#include <vector>

namespace cardscantest {

// Title t1 (group g1, type 1) "c" for 2 points, t2 "B" for 3, t3 (group g2, type 2) "d" for 5.
inline const char* kKeyXml =
    "<exam>\n  <examBookName>三年级听力</examBookName>\n  <examName>第一单元听力测试</examName>\n"
    "  <group><id>g1</id><groupType>1</groupType>\n"
    "    <choose><id>t1</id><answer>c</answer><score>2</score></choose>\n"
    "    <choose><id>t2</id><answer>B</answer><score>3</score></choose>\n"
    "  </group>\n  <group><id>g2</id><groupType>2</groupType>\n"
    "    <choose><id>t3</id><answer>d</answer><score>5</score></choose>\n  </group>\n</exam>";

class CardScanScreenTest : public shelltest::ShelfScreenTest {
protected:
    static constexpr std::int64_t kPupil = 1001;

    CardScanScreenTest()
    {
        DataSource::sharedDataSource()->appInfo()->userId = kPupil;
        site = schoolserver::HomeworkSite::install(server(), home() / "server", {});
        server().setReply("getHomeWorks4Pay", {200, R"({"hws":[]})"});
        server().setReply("getOtherHomeWorks", {200, nlohmann::json::array({homeworkJson()}).dump()});
        serveKey(kKeyXml);
        // The two makers must agree: the second recognises by type the screen that the first
        // creates, so changing one means changing the other.
        ScreenMakers::setResults([] { return std::make_shared<ResultViewController>(); });
        ScreenMakers::setIsResults(
            [](const ui::ViewController& screen) { return dynamic_cast<const ResultViewController*>(&screen) != nullptr; });
        // Read before the level is changed, or the destructor would restore Info instead of the
        // earlier level.
        previousLevel = fnd::Log::level();
        fnd::Log::setLevel(fnd::Log::Level::Info);
        // Messages are copied into strings, because a string_view need not outlive the call. The
        // level and the other text are dropped, so tests compare the message alone.
        fnd::Log::setSink([this](fnd::Log::Level, std::string_view, std::string_view message) {
            logged.emplace_back(message);
        });
    }
    ~CardScanScreenTest() override
    {
        // Work still under way is given time to end while the sink and the members it writes to
        // exist. The result of the wait is not checked, so a request that never ends does not
        // itself fail the test.
        driver().advance(2);
        waitFor([] { return RequestManager::sharedRequestManager()->runningRequestCount() == 0; });
        fnd::Log::setSink(nullptr);
        fnd::Log::setLevel(previousLevel);
    }

    // One record feeds both the server's homework list and homework(), so the homework a test
    // holds matches the one served. Tests elsewhere rely on its id 71 and examId 3101.
    static nlohmann::json homeworkJson()
    {
        return {{"id", 71}, {"title", "第一单元听力测试"}, {"worktype", "1"}, {"examId", "3101"}, {"bookId", "61"},
                {"bookname", "三年级听力"}, {"content", "card"}, {"endtime", "2026-09-20"}, {"scoreId", "0"}};
    }
    // Tests change fields of one returned homework and expect the others to keep theirs, so the
    // object must not be shared between calls.
    static std::shared_ptr<OtherHomeworkInfo> homework() { return OtherHomeworkInfo::fromDictionary(homeworkJson()); }

    void serveKey(const std::string& xml)
    {
        // The XML travels as a string inside the JSON reply, and dump() escapes its quotes and
        // line breaks.
        server().setReply("getCardExam", {200, nlohmann::json{{"status", 0}, {"exam", xml}}.dump()});
    }

    // A drawn card as a PNG in the test's home: the number and the first answers (the rest blank).
    std::string cardPicture(const std::string& name, const std::string& number, std::string answers, int width = 720,
                            int height = 1280, double blur = 0)
    {
        cardgen::CardOptions options;
        options.perturbation.blurSigma = blur;
        options.width = width;
        options.height = height;
        options.number = number;
        // Pads or cuts to exactly 100 answers: "CBD" becomes CBD and 97 dashes, while a longer
        // string loses its tail. The parameter is a copy, so the caller's text stays as it was.
        answers.resize(100, '-');
        options.answers = answers;
        const cardgen::DrawnCard card = cardgen::CardDrawer::draw(options);
        return write(name, {card.width, card.height, card.depth, card.pixels});
    }
    std::string blankPicture(const std::string& name, int width = 720, int height = 1280)
    {
        // Widening before the multiplication keeps the pixel count out of int range trouble. The
        // default size takes 921600 bytes, one per pixel, all white.
        return write(name, {width, height, 8, std::vector<uint8_t>(static_cast<std::size_t>(width) * height, 255)});
    }
    std::string write(const std::string& name, const cardgen::CardPng& png)
    {
        // The name is the file name, so pictures used together in one test need different names. A
        // failed write marks the test failed but still returns the path.
        const std::string path = (home() / name).string();
        EXPECT_TRUE(png.write(path));
        return path;
    }
    // The camera shows these pictures, the next every `interval` seconds, staying on the last.
    void camera(const std::vector<std::string>& paths, double interval = 4)
    {
        std::vector<media::FakeShot> shots;
        for (const auto& path : paths) shots.push_back({path});
        media().setCameraShots(shots, interval);
    }

    // Counts entries equal to the whole line, not those merely containing it, since the fixture
    // was built or the test last cleared logged.
    long count(const std::string& line) const { return std::count(logged.begin(), logged.end(), line); }
    std::vector<std::string> alerts() const
    {
        std::vector<std::string> texts;
        // Title and message are joined by a slash, so an alert with an empty title reads
        // "/message".
        for (const auto& alert : ui::AlertView::visibleAlerts()) texts.push_back(alert->title() + "/" + alert->message());
        return texts;
    }

    std::shared_ptr<schoolserver::HomeworkSite> site;
    std::vector<std::string> logged;
    // The initial value is a placeholder that the constructor replaces with the level in force.
    fnd::Log::Level previousLevel = fnd::Log::Level::Warning;
};

} // namespace cardscantest
