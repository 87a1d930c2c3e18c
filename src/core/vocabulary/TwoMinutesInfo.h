#pragma once

#include "core/Challenge.h"
#include "core/vocabulary/Word.h"
#include "platform/foundation/Observable.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The shared state of the two-minute word round: its mode, word list, the words as pages
// arrive, the readiness flags and the challenge being answered. "isCompleted" is observable;
// its observers hear of every set on the thread that sets it.
class TwoMinutesInfo : public fnd::Observable {
public:
    enum Mode : std::uint64_t { TwoMinutesModeStudy = 0, TwoMinutesModeGame = 1, TwoMinutesModeChallenge = 2 };
    enum PageState : std::uint64_t { PageNone = 0, PageRequested = 1, PageReceived = 2, PageEmpty = 3 };

    // Posted (on the releasing thread) when the pupil leaves the word rounds and the instance
    // is forgotten.
    static constexpr const char* kDidReleaseNotification = "TwoMinutesInfoDidRelease";

    static std::shared_ptr<TwoMinutesInfo> sharedInstance();
    // The instance, or null after releaseInstance; never creates one.
    static std::shared_ptr<TwoMinutesInfo> currentInstance();
    // Forgets the instance and posts kDidReleaseNotification; the next sharedInstance starts afresh.
    static void releaseInstance();

    // Bytes in the word-picture and word-sound folders.
    static std::int64_t cacheSize();
    // 0 when the folder is missing; otherwise the sizes of everything below it.
    static std::int64_t folderSizeAtPath(const std::string& path);
    static std::int64_t fileSizeAtPath(const std::string& path);
    // Removes both media folders; a new instance creates them again.
    static void clearCache();

    TwoMinutesInfo();  // use sharedInstance(); creates the media folders

    std::uint64_t currentMode = TwoMinutesModeStudy;
    std::string currentWordList;
    std::vector<std::shared_ptr<Word>> wordsArray;  // main thread only
    std::string imgDirPath;
    std::string mp3DirPath;
    std::uint64_t isWordCompleted = PageNone;
    bool isListCompleted = false;
    // Counts the first-page requests, so a page of an earlier round never marks a later one ready.
    std::atomic<std::uint64_t> firstPageRequests{0};
    std::shared_ptr<Challenge> challenge = std::make_shared<Challenge>();
    std::string msid;
    float tenError = 0;              // recent error rate in percent, from the study start screen
    bool isConsolidate = false;      // the next round repeats the last round's words
    std::int64_t loadPageIndex = 1;
    std::int64_t exerciseIndex = 0;  // words used by the last round
    bool isContinueToLearn = false;  // the study start screen fetches page 1 again when shown
    bool isRightHandMode = true;

    bool isCompleted() const { return isCompleted_; }
    void setIsCompleted(bool value) { setObservedValue("isCompleted", isCompleted_, value); }

private:
    bool isCompleted_ = false;
};
