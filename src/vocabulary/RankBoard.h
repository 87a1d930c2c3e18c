#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The entries of a leaderboard and how they fall into sections: best single scores (type one 0) in page order
// in one section; vocabulary masters (type one 1) as one reply whose places 0 to 5 are the school's and the
// rest the grade's, entries without a "userId" left out, in up to two sections.
class RankBoard {
public:
    static constexpr std::size_t kSchoolPlaces = 6;

    void clear();
    void setTypeOne(int typeOne) { typeOne_ = typeOne; }
    int typeOne() const { return typeOne_; }
    // A reply to the board request: the masters replace the board, scores are appended.
    void take(const nlohmann::json& entries);
    bool empty() const { return rankArray_.empty(); }

    const std::vector<nlohmann::json>& rankArray() const { return rankArray_; }
    const std::vector<nlohmann::json>& schoolArray() const { return schoolArray_; }
    const std::vector<nlohmann::json>& gradeArray() const { return gradeArray_; }

    int sectionCount() const;
    // " 校词汇达人" or " 年级词汇达人" for the masters, none for scores.
    std::string sectionTitle(int section) const;
    const std::vector<nlohmann::json>& source(int section) const;
    // "无记录" as it is, else the value with "个" (masters) or "分" (scores).
    std::string valueText(const nlohmann::json& entry) const;
    // The entry's value over the board leader's (the first entry), 0 when the leader's is 0.
    double ratio(const nlohmann::json& entry) const;

private:
    int typeOne_ = 0;
    std::vector<nlohmann::json> rankArray_, schoolArray_, gradeArray_;
};
