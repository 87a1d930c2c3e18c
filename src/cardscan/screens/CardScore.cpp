/*
 * Scores scanned answers against a key in one pass over its titles, building the parallel answer
 * lists, the total and the encoded reply together. The finished score is then copied into a result
 * along with the homework's details.
 */
#include "cardscan/screens/CardScore.h"

#include "core/ReplyValue.h"
#include "core/Result.h"
#include "core/request/CardAnswerInfo.h"
#include "core/request/OtherHomeworkInfo.h"
#include "platform/foundation/Base64.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace {

std::string upperCase(std::string text)
{
    // Taken as unsigned char because toupper is undefined for negative values, which bytes of
    // non-ASCII text can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

} // namespace

CardScore CardScore::of(const CardAnswerInfo& key, const std::vector<std::string>& scanned)
{
    CardScore score;
    nlohmann::json sent = nlohmann::json::array();
    for (const auto& [group, title] : key.titles()) {
        // Taken before the push, so k is this title's index in both lists; isRight(k) needs both
        // entries in place.
        const std::size_t k = score.standards.size();
        score.standards.push_back(upperCase(title->answer));
        score.answers.push_back(k < scanned.size() ? scanned[k] : std::string());
        // Only the key was upper-cased: key "b" matches a scanned "B" but not a scanned "b".
        const bool right = score.isRight(k);
        if (right) score.totalScore += title->score;
        sent.push_back({{"groupId", group->groupId},
                        {"groupType", group->groupType},
                        {"titleId", title->titleId},
                        {"answer", score.answers[k]},
                        {"score", right ? std::to_string(title->score) : std::string("0")}});
    }
    score.base64CardAnswer = fnd::Base64::encode(sent.dump());
    return score;
}

void CardScore::fill(Result& result, const OtherHomeworkInfo& homework, const CardAnswerInfo& key) const
{
    result.bookName = key.examBookName;
    result.lessonName = key.examName;
    if (homework.worktype == "1") result.resultType = Result::CardWorkType1;
    else if (homework.worktype == "4") result.resultType = Result::CardWorkType4;
    result.totalScore = static_cast<double>(totalScore);
    result.worktype = homework.worktype;
    result.examId = homework.examId;
    // The id is text in the homework but a number in the result.
    result.homeworkId = ReplyValue::integerOfText(homework.otherId);
    result.base64CardAnswer = base64CardAnswer;
}
