/*
 * Sorts leaderboard replies into the lists a table shows. typeOne_ decides both how a reply is
 * stored and how it is read back, so it has to be set before take(); setting it clears nothing by
 * itself.
 */
#include "vocabulary/RankBoard.h"

#include "vocabulary/VocabularyReply.h"

namespace {

constexpr const char* kNoRecord = "无记录";

// The text "无记录" counts as 0, so such an entry gets a ratio of 0.
double valueOf(const nlohmann::json& entry)
{
    return VocabularyReply::text(entry, "exerciseCount") == kNoRecord ? 0 : VocabularyReply::number(entry, "exerciseCount");
}

} // namespace

void RankBoard::clear()
{
    rankArray_.clear();
    schoolArray_.clear();
    gradeArray_.clear();
}

void RankBoard::take(const nlohmann::json& entries)
{
    if (typeOne_ != 1) {
        if (entries.is_array()) rankArray_.insert(rankArray_.end(), entries.begin(), entries.end());
        return;
    }
    clear();
    if (!entries.is_array()) return;
    rankArray_.assign(entries.begin(), entries.end());
    for (std::size_t i = 0; i < rankArray_.size(); ++i) {
        // The index counts skipped entries too: if place 2 has no "userId", the school list gets
        // at most five entries and place 6 still goes to the grade.
        if (VocabularyReply::text(rankArray_[i], "userId").empty()) continue;
        (i < kSchoolPlaces ? schoolArray_ : gradeArray_).push_back(rankArray_[i]);
    }
}

int RankBoard::sectionCount() const
{
    if (typeOne_ != 1) return 1;
    return (schoolArray_.empty() ? 0 : 1) + (gradeArray_.empty() ? 0 : 1);
}

std::string RankBoard::sectionTitle(int section) const
{
    if (typeOne_ != 1) return {};
    return section == 0 && !schoolArray_.empty() ? " 校词汇达人" : " 年级词汇达人";
}

const std::vector<nlohmann::json>& RankBoard::source(int section) const
{
    if (typeOne_ != 1) return rankArray_;
    // With no school entries the grade moves up to section 0, in step with sectionCount and
    // sectionTitle.
    if (section == 1 || schoolArray_.empty()) return gradeArray_;
    return schoolArray_;
}

std::string RankBoard::valueText(const nlohmann::json& entry) const
{
    const std::string value = VocabularyReply::text(entry, "exerciseCount");
    if (value == kNoRecord) return value;
    return value + (typeOne_ == 1 ? "个" : "分");
}

double RankBoard::ratio(const nlohmann::json& entry) const
{
    if (rankArray_.empty()) return 0;
    // The first entry is taken as the leader without a search: 30 against a leader's 40 gives
    // 0.75.
    const double leader = valueOf(rankArray_.front());
    return leader == 0 ? 0 : valueOf(entry) / leader;
}
