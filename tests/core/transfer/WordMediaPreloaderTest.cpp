/*
 * Feeds pages of made-up words to a WordMediaPreloader and checks which files are fetched, when
 * the round is marked ready and whether another page is asked for. Words go into the shared
 * TwoMinutesInfo first and then to the preloader, which answers through the requested list and the
 * isCompleted flag. FakeFetch takes the place of the network and can block loads, so a test can
 * act while a page is half done. Loads run on other threads, so results are awaited with waitFor,
 * and settle comes before checks that nothing more happened. The shared TwoMinutesInfo is released
 * after each test so that no state passes to the next.
 */
#include "TransferFixture.h"

#include "core/request/RequestType.h"
#include "core/transfer/WordMediaPreloader.h"
#include "core/vocabulary/TwoMinutesInfo.h"
#include "core/vocabulary/Word.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace word_media_preloader_test {

// A fetch that records addresses and can hold every call until released.
class FakeFetch {
public:
    // Records the address before it waits, so urls() also shows calls that are still held.
    std::optional<std::string> operator()(const std::string& url)
    {
        std::unique_lock lock(mutex_);
        urls_.push_back(url);
        // The wait gives up the mutex while it blocks, so urls() and release() still work during a
        // hold. When open_ is already true it returns at once.
        released_.wait(lock, [&] { return open_; });
        return "bytes of " + url;
    }
    // Affects calls that have yet to pass the wait, so tests call it before they hand over a page.
    void hold()
    {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        // Several workers can be blocked at once, and each of them has to wake.
        released_.notify_all();
    }
    std::vector<std::string> urls() const
    {
        std::lock_guard lock(mutex_);
        return urls_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool open_ = true;
    std::vector<std::string> urls_;
};

class WordMediaPreloaderTest : public TransferFixture {
protected:
    WordMediaPreloaderTest()
    {
        info->isCompleted();
        // The observer runs on whichever thread changes the flag, hence the atomic counters. It
        // counts notifications, not finished rounds.
        token = info->addObserver("isCompleted", [this](const fnd::Observable::Change&) {
            ++completions;
            if (std::this_thread::get_id() != mainThread)
                ++completionsOffMain;
        });
    }
    ~WordMediaPreloaderTest() override
    {
        // A fetch that is still held would keep pendingLoads above zero and the wait below would
        // time out, so the gate opens first.
        fetch->release();
        waitFor([&] { return preloader->pendingLoads() == 0; });
        settle();
        // The observer captures this fixture and must be gone before the fixture's members are
        // destroyed.
        info->removeObserver(token);
        TwoMinutesInfo::releaseInstance();
    }

    // Appends `count` words to the round as the dispatch does and hands them to the preloader.
    std::vector<std::shared_ptr<Word>> page(int type, int count, const std::string& prefix = "w")
    {
        std::vector<std::shared_ptr<Word>> words;
        for (int i = 0; i < count; ++i) {
            auto word = std::make_shared<Word>();
            // The array grows only after the loop, so numbering continues from page to page: two
            // pages of three words give w0 to w2 and then w3 to w5.
            word->wordEN = prefix + std::to_string(info->wordsArray.size() + i);
            word->img = "http://pictures/" + word->wordEN + ".png";
            word->mp3 = "http://sounds/" + word->wordEN + ".mp3";
            words.push_back(word);
        }
        // The words join the round before the preloader hears of the page, so the round's size
        // already includes them when the page is handled.
        info->wordsArray.insert(info->wordsArray.end(), words.begin(), words.end());
        info->isWordCompleted = count == 0 ? TwoMinutesInfo::PageEmpty : TwoMinutesInfo::PageReceived;
        preloader->pageArrived(type, words);
        return words;
    }

    std::shared_ptr<TwoMinutesInfo> info = TwoMinutesInfo::sharedInstance();
    std::shared_ptr<FakeFetch> fetch = std::make_shared<FakeFetch>();
    std::vector<std::uint64_t> requested;
    // The second function holds its own shared pointer to the fetch, so the fake lives as long as
    // the preloader can call it.
    std::shared_ptr<WordMediaPreloader> preloader = std::make_shared<WordMediaPreloader>(
        [this](std::uint64_t mode) { requested.push_back(mode); },
        [fetch = fetch](const std::string& url) { return (*fetch)(url); });
    fnd::ObserverToken token;
    std::atomic<int> completions{0};
    std::atomic<int> completionsOffMain{0};
    // Set by the thread that builds the fixture, before the constructor body registers the
    // observer that compares against it.
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(WordMediaPreloaderTest, StudyPageLoadsPicturesAndSoundsThenAsksForTheNextPage)
{
    auto words = page(kRequestTypeGetStudyWordsMess, 3);
    waitFor([&] { return requested.size() == 1; });
    EXPECT_EQ(requested.front(), TwoMinutesInfo::TwoMinutesModeStudy);
    EXPECT_TRUE(info->isCompleted());
    EXPECT_GE(completionsOffMain.load(), 1) << "the monitor sets the flag on its own thread";
    // Three words with one picture and one sound each make six fetches.
    EXPECT_EQ(fetch->urls().size(), 6u);
    for (const auto& word : words) {
        EXPECT_EQ(readFile(WordMediaPreloader::pictureFile(*info, *word)), "bytes of " + word->img);
        EXPECT_EQ(readFile(WordMediaPreloader::soundFile(*info, *word)), "bytes of " + word->mp3);
    }

    page(kRequestTypeGetStudyWordsMess, 3);  // same words again: their files exist
    waitFor([&] { return requested.size() == 2; });
    EXPECT_EQ(fetch->urls().size(), 12u) << "only the three new words were fetched";
}

TEST_F(WordMediaPreloaderTest, GamePagesFetchPicturesOnly)
{
    page(kRequestTypeGetGameWordsMess, 2);
    // The request for the next page carries a mode, and this puts the round in game mode.
    info->currentMode = TwoMinutesInfo::TwoMinutesModeGame;
    waitFor([&] { return requested.size() == 1; });
    for (const std::string& url : fetch->urls())
        EXPECT_NE(url.find(".png"), std::string::npos);
    EXPECT_EQ(fetch->urls().size(), 2u);
}

// Checks both sides of each limit: a study round asks for more at 199 words and stops at 200, and
// game words do so at 399 and 400.
TEST_F(WordMediaPreloaderTest, PagesStopAtTheWordLimits)
{
    struct Case {
        std::uint64_t mode;
        int type;
        int words;
        bool asksMore;
    };
    for (const Case& c : {Case{TwoMinutesInfo::TwoMinutesModeStudy, kRequestTypeGetStudyWordsMess, 199, true},
                          Case{TwoMinutesInfo::TwoMinutesModeStudy, kRequestTypeGetStudyWordsMess, 200, false},
                          Case{TwoMinutesInfo::TwoMinutesModeGame, kRequestTypeGetGameWordsMess, 399, true},
                          Case{TwoMinutesInfo::TwoMinutesModeChallenge, kRequestTypeGetGameWordsMess, 400, false}}) {
        SCOPED_TRACE(std::to_string(c.mode) + " with " + std::to_string(c.words));
        info->wordsArray.clear();
        // The rows share one TwoMinutesInfo, so the list flag, the words and the requests of the
        // row before have to be cleared.
        info->isListCompleted = false;
        info->currentMode = c.mode;
        requested.clear();
        // Filler entries bring the round to one word below the wanted size, and page() adds the
        // last. For 199 that is 198 fillers and one real word, so only one word's media are
        // loaded.
        info->wordsArray.resize(static_cast<std::size_t>(c.words - 1));
        page(c.type, 1, "limit" + std::to_string(c.words) + "_");
        waitFor([&] { return preloader->pendingLoads() == 0; });
        // A request could still be on its way after the last load ends. Without this pause the
        // rows that expect none could pass too early.
        settle();
        EXPECT_EQ(requested.size(), c.asksMore ? 1u : 0u);
        EXPECT_EQ(info->isListCompleted, !c.asksMore);
    }
}

TEST_F(WordMediaPreloaderTest, RoundIsReadyAfterFourSecondsWhileMediaStillLoad)
{
    fetch->hold();
    page(kRequestTypeGetStudyWordsMess, 2);
    // 3900 ms is just short of the limit, and the 100 ms added below reach exactly 4000.
    environment.clock().advance(std::chrono::milliseconds(3900));
    environment.loop().runOnce();
    EXPECT_FALSE(info->isCompleted());
    environment.loop().advance(std::chrono::milliseconds(100));
    EXPECT_TRUE(info->isCompleted());
    // Readiness comes from the timer, but the next page is asked for only once the held loads have
    // finished.
    EXPECT_TRUE(requested.empty());
    fetch->release();
    waitFor([&] { return requested.size() == 1; });
}

TEST_F(WordMediaPreloaderTest, EmptyPageIsReadyAtOnceAndAsksNothing)
{
    page(kRequestTypeGetStudyWordsMess, 0);
    EXPECT_TRUE(info->isCompleted());
    // The flag is already true here, so the count shows that the timer still notifies observers
    // once more.
    const int before = completions.load();
    environment.loop().advance(WordMediaPreloader::kReadyAfter);
    EXPECT_EQ(completions.load(), before + 1) << "the timer still fires";
    settle();
    EXPECT_TRUE(requested.empty());
}

TEST_F(WordMediaPreloaderTest, PageOfOnlyUnusableWordsAsksForTheNextPage)
{
    // page() with a count of zero would set PageEmpty, which ends the asking. This state means
    // that a page came but held no usable word, so the round has to go on.
    info->isWordCompleted = TwoMinutesInfo::PageReceived;
    preloader->pageArrived(kRequestTypeGetStudyWordsMess, {});
    waitFor([&] { return requested.size() == 1; });
    EXPECT_TRUE(info->isCompleted());
    EXPECT_TRUE(fetch->urls().empty());
}

TEST_F(WordMediaPreloaderTest, CancelledRoundLoadsNothingMoreAndAsksForNoPage)
{
    fetch->hold();
    page(kRequestTypeGetGameWordsMess, 20);
    // Every worker of the queue is now held inside a fetch; the other loads are queued.
    const auto width = static_cast<std::size_t>(fnd::OperationQueue::defaultMaxConcurrentOperationCount());
    // Waits until the queue is full. With a width of 4, four addresses are recorded and sixteen
    // loads wait behind them.
    waitFor([&] { return fetch->urls().size() == std::min<std::size_t>(width, 20); });
    preloader->cancelTwoMinutesImgAndMp3Reqest();
    // The gate is still shut, so no worker is free to start another load and this number is final
    // if cancelling works.
    const std::size_t running = fetch->urls().size();
    fetch->release();
    waitFor([&] { return preloader->pendingLoads() == 0; });
    settle();
    EXPECT_EQ(fetch->urls().size(), running) << "queued loads never ran";
    // Guards the test itself: with 20 or more workers nothing would have been queued, and the
    // check above would prove nothing.
    EXPECT_LT(running, 20u);
    EXPECT_TRUE(requested.empty());
    EXPECT_TRUE(info->isCompleted());
}

TEST_F(WordMediaPreloaderTest, LeavingTheRoundWhileAPageLoadsStartsNoRoundAndAsksNoPage)
{
    fetch->hold();
    page(kRequestTypeGetStudyWordsMess, 2);
    // The fixture's own pointer keeps the old object alive, while sharedInstance() at the end of
    // the test gives the one that is current after leaving.
    TwoMinutesInfo::releaseInstance();  // the pupil leaves the word rounds
    fetch->release();
    waitFor([&] { return preloader->pendingLoads() == 0; });
    settle();
    // Moves past the ready time as well, so a timer left over from the page would show itself.
    environment.loop().advance(WordMediaPreloader::kReadyAfter);
    settle();
    EXPECT_TRUE(requested.empty());
    EXPECT_FALSE(TwoMinutesInfo::sharedInstance()->isCompleted()) << "no round was made ready after leaving";
}

TEST_F(WordMediaPreloaderTest, APageOfTheLastRoundNeverMarksTheNextRoundReady)
{
    fetch->hold();
    page(kRequestTypeGetGameWordsMess, 2);
    // The pupil leaves and starts another game at once: its first page is asked for, its words are empty.
    preloader->cancelTwoMinutesImgAndMp3Reqest();
    // Unlike leaving the rounds, this keeps the same TwoMinutesInfo object, so late work of the
    // old page can't be told apart by the object alone. The raised count marks the new round.
    ++info->firstPageRequests;
    info->setIsCompleted(false);
    info->wordsArray.clear();
    fetch->release();
    waitFor([&] { return preloader->pendingLoads() == 0; });
    settle();
    environment.loop().advance(WordMediaPreloader::kReadyAfter);
    settle();
    EXPECT_FALSE(info->isCompleted()) << "the new round waits for its own page";
    EXPECT_TRUE(requested.empty());
}

TEST_F(WordMediaPreloaderTest, AddressesAndFileNamesFromServerText)
{
    EXPECT_EQ(WordMediaPreloader::pictureAddress("http://h/pics/ice cream.png"), "http://h/pics/ice%20cream.png");
    EXPECT_EQ(WordMediaPreloader::pictureAddress("http://h/my pics/a b.png"), "http://h/my%20pics/a%20b.png");
    // The blank is in the folder only, so the address stays as it is. A blank in the file name, as
    // in the line before, leads to both being escaped.
    EXPECT_EQ(WordMediaPreloader::pictureAddress("http://h/my pics/ab.png"), "http://h/my pics/ab.png");
    Word word;
    word.wordEN = "../../etc/passwd";
    const std::filesystem::path file = WordMediaPreloader::pictureFile(*info, word);
    // The slashes and dots of the word must not act as a path: the file has to sit directly in the
    // picture folder.
    EXPECT_EQ(file.parent_path(), std::filesystem::path(info->imgDirPath));
    word.wordEN = "apple";
    EXPECT_EQ(std::filesystem::path(WordMediaPreloader::soundFile(*info, word)).filename(), "apple.mp3");
}

TEST_F(WordMediaPreloaderTest, RealFetchEscapesBlanksInThePictureName)
{
    server.setFile("/pics/ice cream.png", fileOf("picture"));  // the server decodes "%20"
    // Without a second argument the preloader uses its own fetch, so this test goes through the
    // real file server.
    auto real = std::make_shared<WordMediaPreloader>([this](std::uint64_t mode) { requested.push_back(mode); });
    auto word = std::make_shared<Word>();
    word->wordEN = "ice cream";
    word->img = url("/pics/ice cream.png");
    // page() would hand the word to the fixture's preloader with its fake fetch, so the word is
    // added and passed on by hand.
    info->wordsArray.push_back(word);
    real->pageArrived(kRequestTypeGetGameWordsMess, {word});
    waitFor([&] { return requested.size() == 1; });
    EXPECT_EQ(readFile(WordMediaPreloader::pictureFile(*info, *word)), "picture");
}

}  // namespace word_media_preloader_test
