/*
 * Turns a round history into a level word in two steps: the last entry's round number picks the
 * rule, then one error rate is matched against the bands of one of two helpers.
 */
#include "vocabulary/StudyLevel.h"

#include "vocabulary/VocabularyReply.h"

#include <nlohmann/json.hpp>

namespace {

std::string byLastRound(std::int64_t error)
{
    if (error < 3) return "高手";
    if (error <= 5) return "基本掌握";
    return "还要学习";
}

std::string byEarlierRound(std::int64_t error)
{
    if (error < 4) return "高手";
    if (error <= 6) return "基本掌握";
    if (error <= 10) return "还要学习";
    return "新手";
}

} // namespace

std::string StudyLevel::word(const nlohmann::json& playTimes, std::int64_t studiedNum, std::int64_t totalNum)
{
    if (!playTimes.is_array() || playTimes.empty()) return {};
    const nlohmann::json& last = playTimes.back();
    const std::int64_t time = VocabularyReply::integer(last, "time");
    if (time == 1) {
        // A total of 0 skips the division; 40 of 50 words gives 80 and stops here, 41 gives 82 and
        // goes on.
        if (totalNum != 0 && static_cast<double>(studiedNum) * 100 / static_cast<double>(totalNum) <= 80)
            return "还要学习";
        return byLastRound(VocabularyReply::integer(last, "myError"));
    }
    if (time >= 2 && playTimes.size() >= 2)
        return byEarlierRound(VocabularyReply::integer(playTimes[playTimes.size() - 2], "myError"));
    return {};
}
