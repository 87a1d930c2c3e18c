#pragma once

#include "exams/answers/RecordingConversion.h"
#include "exams/answers/ResultZip.h"

#include <cstddef>
#include <mutex>
#include <optional>

// The converted recordings of one test (entry name in the result zip -> file) and the conversions still
// under way. Conversions finish on work queues, the player reads on the main thread: every access holds the
// lock. Once closed (the zip takes its recordings), late conversions are left out.
class RecordingsTable {
public:
    void conversionStarted();
    // A conversion ended, with its recording or nothing when it failed.
    void conversionFinished(const std::optional<exams::ConvertedRecording>& converted);

    std::size_t pending() const;
    // The recordings now, and no more entries afterwards.
    exams::ResultZip::Recordings close();
    exams::ResultZip::Recordings recordings() const;

private:
    mutable std::mutex mutex_;
    exams::ResultZip::Recordings recordings_;
    std::size_t pending_ = 0;
    bool closed_ = false;
};
