#pragma once

#include <string>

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
};
