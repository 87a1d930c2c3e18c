/*
 * Loads word pictures and sounds on a queue and moves the round on page by page. pageArrived
 * queues one operation per word, then starts a detached thread that waits for the queue to drain,
 * marks the round ready and posts pageLoaded to the main loop, which asks for the next page or
 * closes the list. A timer marks the round ready too, so slow loads do not hold it up. Late work
 * is stopped by two checks: the round with its first-page count, and a generation number raised by
 * each cancel.
 */
#include "core/transfer/WordMediaPreloader.h"

#include "core/StoragePaths.h"
#include "core/request/RequestType.h"
#include "core/vocabulary/Word.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/net/BlockingFetch.h"

#include <filesystem>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kFetchTimeout{30000};

std::optional<std::string> fetchOverHttp(const std::string& url)
{
    return net::BlockingFetch::get(url, kFetchTimeout);
}

// The round a page belongs to while it is still the current one; null once the pupil left it or a new
// round asked for its first page.
std::shared_ptr<TwoMinutesInfo> stillCurrent(const std::weak_ptr<TwoMinutesInfo>& round, std::uint64_t firstPages)
{
    // The count is compared as well as the pointer because one instance can start over: a page
    // noted at count 1 no longer matches once the count is 2.
    auto held = round.lock();
    return held && held == TwoMinutesInfo::currentInstance() && held->firstPageRequests.load() == firstPages ? held : nullptr;
}

}  // namespace

WordMediaPreloader::WordMediaPreloader(NextPage nextPage, Fetch fetch)
    : nextPage_(std::move(nextPage)), fetch_(fetch ? std::move(fetch) : Fetch(&fetchOverHttp)), queue_("word media")
{
}

WordMediaPreloader::~WordMediaPreloader()
{
    queue_.cancelAllOperations();
}

std::string WordMediaPreloader::pictureFile(const TwoMinutesInfo& info, const Word& word)
{
    return info.imgDirPath + "/" + EVSafeFileName(word.wordEN) + ".png";
}

std::string WordMediaPreloader::soundFile(const TwoMinutesInfo& info, const Word& word)
{
    return info.mp3DirPath + "/" + EVSafeFileName(word.wordEN) + ".mp3";
}

std::string WordMediaPreloader::pictureAddress(const std::string& address)
{
    // Only a blank after the last slash starts the escaping, but then the whole address is
    // escaped: "a b/c d.png" becomes "a%20b/c%20d.png", while "a b/c.png" comes back unchanged.
    const std::size_t slash = address.rfind('/');
    const std::size_t last = slash == std::string::npos ? 0 : slash + 1;
    if (address.find(' ', last) == std::string::npos)
        return address;
    std::string escaped;
    for (char c : address)
        escaped += c == ' ' ? std::string("%20") : std::string(1, c);
    return escaped;
}

void WordMediaPreloader::pageArrived(int type, const std::vector<std::shared_ptr<Word>>& words)
{
    auto info = TwoMinutesInfo::sharedInstance();
    for (const auto& word : words) {
        // An empty path tells the loaders to skip the file: the word has no address for it, or the
        // page is not a study page and needs no sound.
        const std::string picture = word->img.empty() ? std::string() : pictureFile(*info, *word);
        const std::string sound = type == kRequestTypeGetStudyWordsMess && !word->mp3.empty() ? soundFile(*info, *word)
                                                                                                : std::string();
        // The operation owns the preloader and the word, so both live until it has run or been
        // dropped.
        auto self = shared_from_this();
        queue_.addOperation([self, word, picture, sound](const fnd::Operation&) {
            self->loadPicture(word->img, picture);
            self->loadSound(word->mp3, sound);
        });
    }
    // Held weakly, so the waiting timer and monitor do not keep a round alive that the pupil has
    // left.
    const std::weak_ptr<TwoMinutesInfo> round = info;
    const std::uint64_t firstPages = info->firstPageRequests.load();
    // An empty page gets no monitor, and so no further page is asked for.
    if (info->isWordCompleted == TwoMinutesInfo::PageEmpty)
        info->setIsCompleted(true);
    else
        startMonitor(round, firstPages);
    fnd::Timer::schedule(kReadyAfter, false, [round, firstPages] {
        if (auto current = stillCurrent(round, firstPages))
            current->setIsCompleted(true);
    });
}

void WordMediaPreloader::cancelTwoMinutesImgAndMp3Reqest()
{
    // A waiting monitor carries the number it took at its start; once this one differs, its
    // pageLoaded returns without asking for a page.
    ++generation_;
    queue_.cancelAllOperations();
}

void WordMediaPreloader::loadPicture(const std::string& address, const std::string& file) const
{
    if (!file.empty())
        fetchInto(pictureAddress(address), file);
}

void WordMediaPreloader::loadSound(const std::string& address, const std::string& file) const
{
    if (!file.empty())
        fetchInto(address, file);
}

void WordMediaPreloader::fetchInto(const std::string& address, const std::string& file) const
{
    std::error_code ignored;
    // A file already on disk is not fetched again. A failed or empty fetch writes nothing, so the
    // next page holding the word tries once more.
    if (std::filesystem::exists(file, ignored))
        return;
    std::optional<std::string> bytes = fetch_(address);
    if (bytes && !bytes->empty())
        fnd::AtomicFile::write(file, *bytes);
}

void WordMediaPreloader::startMonitor(const std::weak_ptr<TwoMinutesInfo>& round, std::uint64_t firstPages)
{
    // Taken before the thread starts, so that a cancel during the wait is noticed.
    const std::uint64_t generation = generation_.load();
    std::thread([self = shared_from_this(), generation, round, firstPages] {
        self->queue_.waitUntilAllOperationsAreFinished();
        if (auto current = stillCurrent(round, firstPages))
            current->setIsCompleted(true);
        // The word list belongs to the main thread, so counting the words and asking for a page
        // are posted there.
        fnd::RunLoop::main()->post([self, generation, round, firstPages] { self->pageLoaded(generation, round, firstPages); });
    }).detach();
}

void WordMediaPreloader::pageLoaded(std::uint64_t generation, const std::weak_ptr<TwoMinutesInfo>& round,
                                    std::uint64_t firstPages)
{
    auto info = stillCurrent(round, firstPages);
    if (generation != generation_.load() || !info)
        return;  // the round was cancelled or left meanwhile
    const std::size_t count = info->wordsArray.size();
    switch (info->currentMode) {
    case TwoMinutesInfo::TwoMinutesModeStudy:
        if (count <= kStudyWordLimit)
            nextPage_(info->currentMode);
        else
            info->isListCompleted = true;
        break;
    case TwoMinutesInfo::TwoMinutesModeGame:
    case TwoMinutesInfo::TwoMinutesModeChallenge:
        if (count <= kGameWordLimit)
            nextPage_(info->currentMode);
        else
            info->isListCompleted = true;
        break;
    default:
        break;
    }
}
