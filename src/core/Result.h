#pragma once

#include "core/SentenceResult.h"
#include "platform/foundation/Archivable.h"
#include "platform/foundation/Date.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

// The record of one finished piece of work: a follow-read lesson, a dictation, a listening
// self-report, an answer card or a timed test (told apart by resultType). Kept by DataSource
// per user, newest first, and archived with the pupil's data.
class Result : public fnd::Archivable {
public:
    enum Type : int { FollowRead = 0, Dictation = 1, ListeningReport = 2, CardWorkType1 = 3, CardWorkType4 = 4, TimedTest = 5 };
    // Recitation results carry a verdict in place of the score.
    static constexpr double kRecitationPassed = -98;
    static constexpr double kRecitationNotPassed = -97;
    static constexpr std::int64_t kRecitationMode = 3;

    std::int64_t bookIndexID = 0;
    std::int64_t lessonId = 0;
    std::string bookName;
    std::string lessonName;
    double totalScore = 0.0;
    std::int64_t totalChar = 0;
    std::int64_t good = 0;
    std::int64_t bad = 0;
    double complete = 0.0; // follow-read completeness factor
    bool isResultUpload = false;
    bool isScoreResultUpload = false;
    bool isMp3ResultUpload = false;
    std::int64_t sentencesNum = 0;
    std::int64_t uploadMp3Num = 0;
    std::int64_t readMode = 0;
    int resultType = FollowRead;
    std::string examAnswer;
    std::int64_t homeworkId = 0;
    std::string base64CardAnswer;
    std::string worktype;
    std::string examId;
    std::string ycscoreId;      // stored as "scoreId"
    std::string testExamType;   // stored as "examType"
    std::string testExamZipPath;
    std::int64_t modeType = 0;

    const std::optional<fnd::Date>& resultDate() const { return resultDate_; }
    std::int64_t totalSyllable() const { return totalSyllable_; }
    std::int64_t general() const { return general_; }
    // resultDate as "yyyy-MM-dd HH:mm" (24-hour clock) in the device's zone; empty without a date.
    std::string timeString() const;

    // Sets the date to now and computes the totals for follow-read and dictation results.
    void saveResultData();

    std::shared_ptr<SentenceResult> sentenceResultWithSentenceIndexID(std::int64_t sentenceIndexID) const;
    void setSentenceResult(std::shared_ptr<SentenceResult> result, std::int64_t sentenceIndexID); // nil ignored
    void clearAllSentenceResult();
    const std::map<std::string, std::shared_ptr<SentenceResult>>& sentenceResults() const { return sentenceResults_; }

    // Where the follow-read formula reads the account's school type from (DataSource installs it).
    static void setSchoolTypeSource(std::function<std::string()> source);

    std::string archiveClassName() const override { return "Result"; }
    // Encoding scores a result that was never scored first, so no result is stored without a date.
    void encodeWithCoder(fnd::KeyedArchiver& coder) const override;
    void decodeWithCoder(const fnd::KeyedUnarchiver& coder) override;

private:
    void computeFollowReadScore();
    void computeDictationScore();

    std::optional<fnd::Date> resultDate_;
    std::int64_t totalSyllable_ = 0;
    std::int64_t general_ = 0;
    std::map<std::string, std::shared_ptr<SentenceResult>> sentenceResults_;
};
