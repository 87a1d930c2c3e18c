#pragma once

#include "core/vocabulary/TwoMinutesInfo.h"
#include "platform/foundation/OperationQueue.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Word;

// Loads the pictures (and, for study rounds, the sounds) of each page of words of the
// two-minute round into the round's folders in the background, marks the round ready when they
// are in or after four seconds at most, and asks for the next page until the round is long
// enough (200 words to study, 400 to play) or a page comes back empty. After a cancel no
// further page is asked for. Each page acts on the round it arrived for, and only while that
// round is still the current one: after the pupil left it nothing is marked and no page is
// asked for. Pages arrive and are asked for on the main thread; "isCompleted" may be set on
// the monitor's thread, where its observers hear of it.
class WordMediaPreloader : public std::enable_shared_from_this<WordMediaPreloader> {
public:
    static constexpr std::size_t kStudyWordLimit = 199;  // at most this many words ask for more
    static constexpr std::size_t kGameWordLimit = 399;
    static constexpr std::chrono::seconds kReadyAfter{4};

    // Asks for the next page of a round in the given mode; called on the main thread.
    using NextPage = std::function<void(std::uint64_t mode)>;
    // Fetches the bytes at an address; blocking, on the preload queue.
    using Fetch = std::function<std::optional<std::string>(const std::string& url)>;

    WordMediaPreloader(NextPage nextPage, Fetch fetch = nullptr);
    ~WordMediaPreloader();
    WordMediaPreloader(const WordMediaPreloader&) = delete;
    WordMediaPreloader& operator=(const WordMediaPreloader&) = delete;

    // A page of type 45 (study words) or 46 (game words) was added to the round's words: its usable
    // `words`. A page the round marked empty ends the list (TwoMinutesInfo::PageEmpty); a page whose
    // words were all unusable does not.
    void pageArrived(int type, const std::vector<std::shared_ptr<Word>>& words);
    // Drops the queued loads; loads already running finish. No further page is asked for by
    // the monitor that waits now.
    void cancelTwoMinutesImgAndMp3Reqest();

    // Where a word's picture and sound live: its English word as a file name kept inside the
    // folder.
    static std::string pictureFile(const TwoMinutesInfo& info, const Word& word);
    static std::string soundFile(const TwoMinutesInfo& info, const Word& word);
    // The picture address with every blank as "%20" when its last component holds a blank.
    static std::string pictureAddress(const std::string& address);

    // Background work pending or running (for tests and shutdown).
    std::size_t pendingLoads() const { return queue_.operationCount(); }

private:
    void loadPicture(const std::string& address, const std::string& file) const;
    void loadSound(const std::string& address, const std::string& file) const;
    void fetchInto(const std::string& address, const std::string& file) const;
    void startMonitor(const std::weak_ptr<TwoMinutesInfo>& round, std::uint64_t firstPages);
    void pageLoaded(std::uint64_t generation, const std::weak_ptr<TwoMinutesInfo>& round, std::uint64_t firstPages);

    NextPage nextPage_;
    Fetch fetch_;
    fnd::OperationQueue queue_;
    std::atomic<std::uint64_t> generation_{0};
};
