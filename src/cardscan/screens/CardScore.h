#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CardAnswerInfo;
class OtherHomeworkInfo;
class Result;

// The scanned answers scored against an answer key. Title k (counted across the groups in order) is right
// when its key answer in upper case equals scanned answer k as read; a title without a scanned answer counts
// as answered "" (wrong). The card answers sent are the Base64 of a compact JSON array with one object per
// title: "groupId", "groupType", "titleId", "answer" (the scanned text) and "score" (the title's points as
// text when right, else "0").
struct CardScore {
    std::vector<std::string> standards;  // the key's answers in upper case, one per title
    std::vector<std::string> answers;    // the scanned answers, one per title
    std::int64_t totalScore = 0;
    std::string base64CardAnswer;

    static CardScore of(const CardAnswerInfo& key, const std::vector<std::string>& scanned);

    bool isRight(std::size_t title) const { return answers[title] == standards[title]; }
    // Writes the score into a card result of the homework: book and lesson name from the key, result type 3
    // for worktype "1" and 4 for "4" (unchanged otherwise), the total, worktype, examId, the homework's id and
    // the card answers.
    void fill(Result& result, const OtherHomeworkInfo& homework, const CardAnswerInfo& key) const;
};
