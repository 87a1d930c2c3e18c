#pragma once

#include <cstdint>
#include <string>

struct RoundTally;

// The result of one word round as the server takes it: twelve texts.
struct StudyGameResult {
    std::string errorCount;
    std::string totalCount;
    std::string useTime;
    std::string addCount;
    std::string wrongWordIds;
    std::string correctWordIds;
    std::string score;
    std::string avgScore;
    std::string inviteerId;
    std::string demandId;
    std::string bookName;
    std::string createTime;

    // What a round sets when it starts.
    void start(std::string time, std::string wordList);
    // What a round of `mode` (TwoMinutesInfo's modes) sets when it ends. A study round counts the
    // review words when it ended on one, else the new words; the game modes count every word and
    // carry the score to beat (`avgScore`) and what they answer (`demandId`).
    void finish(std::uint64_t mode, const RoundTally& tally, const std::string& scoreToBeat, const std::string& answers);
};
