#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

// The level word of the study start screen, from the rounds played on a list ("playTimes", oldest first,
// each with "time" and "myError") and the list's studied and total word counts:
//   last round 1: "还要学习" while at most 80 % of the words are studied, else by its error rate: below 3
//                 "高手", 3 to 5 "基本掌握", 6 and above "还要学习";
//   last round 2 or more: by the second-to-last round's error rate: below 4 "高手", 4 to 6 "基本掌握",
//                 7 to 10 "还要学习", 11 and above "新手"; none when there is no second-to-last round;
//   otherwise (no rounds, round 0): none.
class StudyLevel {
public:
    static std::string word(const nlohmann::json& playTimes, std::int64_t studiedNum, std::int64_t totalNum);
};
