#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The answer key of an answer-card exam: groups of titles, each title with its right choice
// letters and its points. Titles are numbered across all groups in order.
struct TitleInfo {
    std::string titleId;
    std::string answer;
    std::int64_t score = 0;
};

struct GroupInfo {
    std::string groupId;
    std::string groupType;
    std::vector<TitleInfo> titleInfos;
};

struct CardAnswerInfo {
    std::string examBookName;
    std::int64_t examId = 0;
    std::string examName;
    std::vector<GroupInfo> groupInfos;
};
