#pragma once

#include <cstdint>
#include <string>

// The counters of one word round as the round screen keeps them, read when the round ends.
struct RoundTally {
    std::int64_t position = 0;      // words used: the final position in the word list
    std::uint64_t lastWordType = 0; // type of the word before that position (the first word at 0)
    int rightCount = 0;             // study: new words right first time; games: words right first time
    int consolidateRightCount = 0;  // study: review words right first time
    int consolidateCount = 0;       // study: review words finished
    int secondsCountDown = 120;
    int gameTime = 0;               // seconds played
    int totalScore = 0;
    std::string rightWordIds;       // joined with ","
    std::string errorWordIds;
};
