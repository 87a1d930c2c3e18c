/*
 * Scores a finished piece of work and archives it. saveResultData stamps the date and, depending
 * on the result type, derives the total from the sentence results or from the dictation counts.
 * Encoding calls it when no date is set, so the date doubles as the mark of a result already
 * scored. The sentence results are not archived, only the totals taken from them. The school type
 * comes from a callback shared by all results and guarded by a mutex.
 */
#include "core/Result.h"

#include "core/AppClock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/KeyedArchive.h"

#include <algorithm>
#include <mutex>

namespace {

// Function-local statics are built on first use, so the mutex and the source are ready even if a
// source is installed during static initialisation.
std::mutex& sourceMutex() {
    static std::mutex mutex;
    return mutex;
}
std::function<std::string()>& schoolTypeSource() {
    static std::function<std::string()> source;
    return source;
}

// The source runs while the mutex is held, so it must not call setSchoolTypeSource, which would
// lock the same mutex again. Without a source the type is empty and the special curve is not
// applied.
std::string schoolType() {
    std::lock_guard lock(sourceMutex());
    return schoolTypeSource() ? schoolTypeSource()() : std::string();
}

double limited(double score) { return std::clamp(score, 5.0, 100.0); }

// The follow-read curve of schools of type "1": 40 and 100 stay, 70 becomes 76.
double schoolTypeOneCurve(double score) {
    // Both pieces give 76 at 70, so the curve has no step there: 60 becomes 64 and 80 becomes 84.
    if (score > 40 && score <= 70) return score * 1.2 - 8;
    if (score > 70 && score <= 100) return score * 0.8 + 20;
    return score;
}

// The map orders these keys as text, so sentence 10 comes before sentence 2 when the results are
// iterated.
std::string sentenceKey(std::int64_t sentenceIndexID) { return std::to_string(sentenceIndexID); }

} // namespace

void Result::setSchoolTypeSource(std::function<std::string()> source) {
    std::lock_guard lock(sourceMutex());
    schoolTypeSource() = std::move(source);
}

std::string Result::timeString() const {
    return resultDate_ ? fnd::DateFormatter::format(*resultDate_, "yyyy-MM-dd HH:mm") : std::string();
}

void Result::saveResultData() {
    // The date is set for every type, but only two types get a computed total; the others keep the
    // totalScore they already hold.
    resultDate_ = AppClock::now();
    if (resultType == FollowRead)
        computeFollowReadScore();
    else if (resultType == Dictation)
        computeDictationScore();
}

void Result::computeFollowReadScore() {
    double sum = 0.0;
    // The counts are rebuilt from the sentences, so scoring a result again does not add them
    // twice.
    good = bad = general_ = totalSyllable_ = 0;
    for (const auto& [key, sentence] : sentenceResults_) {
        if (!sentence) continue;
        sum += sentence->scoreFromWord();
        good += sentence->goodPronunciation;
        general_ += sentence->generalPronunciation;
        bad += sentence->badPronunciation;
        totalSyllable_ += sentence->numberOfSyllable;
    }
    const double c = complete * 100;
    // The deduction starts at 20 and grows point by point: a complete of 0.5 makes c 50 and takes
    // off 30.
    const double penalty = c < 20 ? 0.0 : static_cast<double>(static_cast<float>(c - 20));
    // Without any scored syllable the mean weight is taken as 0 (the lowest score).
    const double mean = totalSyllable_ > 0 ? sum * (100.0 / static_cast<double>(totalSyllable_)) : 0.0;
    // For example, a sum of 4 over 5 syllables gives a mean of 80; a complete of 0.3 takes off 10
    // and leaves 70, which the curve of school type "1" lifts to 76.
    double score = limited(mean - penalty);
    if (schoolType() == "1") score = schoolTypeOneCurve(score);
    // This step comes last because it replaces the score by a verdict, judged after the limits and
    // the curve: a 70 lifted to 76 passes, while exactly 75 does not. The verdicts are negative
    // and so stay apart from real scores, which start at 5.
    if (readMode == kRecitationMode) score = score > 75 ? kRecitationPassed : kRecitationNotPassed;
    totalScore = score;
}

// A bad count costs a tenth of what a good one earns: with totalChar 20, good 18 and bad 10 give
// 85.
void Result::computeDictationScore() {
    // Without letters there is nothing right: the lowest score.
    const double score = totalChar > 0 ? (good - 0.1 * bad) * 100.0 / static_cast<double>(totalChar) : 0.0;
    totalScore = limited(score);
}

std::shared_ptr<SentenceResult> Result::sentenceResultWithSentenceIndexID(std::int64_t sentenceIndexID) const {
    auto it = sentenceResults_.find(sentenceKey(sentenceIndexID));
    return it == sentenceResults_.end() ? nullptr : it->second;
}

void Result::setSentenceResult(std::shared_ptr<SentenceResult> result, std::int64_t sentenceIndexID) {
    // A second result for the same sentence replaces the first, so a sentence enters the score
    // once.
    if (result) sentenceResults_[sentenceKey(sentenceIndexID)] = std::move(result);
}

void Result::clearAllSentenceResult() { sentenceResults_.clear(); }

void Result::encodeWithCoder(fnd::KeyedArchiver& coder) const {
    // Results live in shared_ptr<Result> (never const objects), so scoring here is well-defined.
    if (!resultDate_) const_cast<Result*>(this)->saveResultData();
    coder.encodeInt("bookIndexID", bookIndexID);
    coder.encodeInt("lessonId", lessonId);
    coder.encodeString("bookName", bookName);
    coder.encodeString("lessonName", lessonName);
    coder.encodeDate("resultDate", resultDate_);
    coder.encodeFloat("totalScore", totalScore);
    coder.encodeInt("totalSyllable", totalSyllable_);
    coder.encodeInt("totalChar", totalChar);
    coder.encodeInt("good", good);
    coder.encodeInt("general", general_);
    coder.encodeInt("bad", bad);
    coder.encodeFloat("complete", complete);
    coder.encodeInt("isResultUpload", isResultUpload);
    coder.encodeInt("isScoreResultUpload", isScoreResultUpload);
    coder.encodeInt("isMp3ResultUpload", isMp3ResultUpload);
    coder.encodeInt("sentencesNum", sentencesNum);
    coder.encodeInt("uploadMp3Num", uploadMp3Num);
    coder.encodeInt("readMode", readMode);
    coder.encodeInt("resultType", resultType);
    coder.encodeString("examAnswer", examAnswer);
    coder.encodeInt("homeworkId", homeworkId);
    coder.encodeString("base64CardAnswer", base64CardAnswer);
    coder.encodeString("worktype", worktype);
    coder.encodeString("examId", examId);
    coder.encodeString("scoreId", ycscoreId);
    coder.encodeString("examType", testExamType);
    coder.encodeString("testExamZipPath", testExamZipPath);
    coder.encodeInt("modeType", modeType);
}

void Result::decodeWithCoder(const fnd::KeyedUnarchiver& coder) {
    bookIndexID = coder.decodeInt("bookIndexID");
    lessonId = coder.decodeInt("lessonId");
    bookName = coder.decodeString("bookName");
    lessonName = coder.decodeString("lessonName");
    // With the date restored, a later encoding keeps the archived totals and does not score the
    // result again.
    resultDate_ = coder.decodeDate("resultDate");
    totalScore = coder.decodeFloat("totalScore");
    totalSyllable_ = coder.decodeInt("totalSyllable");
    totalChar = coder.decodeInt("totalChar");
    good = coder.decodeInt("good");
    general_ = coder.decodeInt("general");
    bad = coder.decodeInt("bad");
    complete = coder.decodeFloat("complete");
    isResultUpload = coder.decodeInt("isResultUpload") != 0;
    isScoreResultUpload = coder.decodeInt("isScoreResultUpload") != 0;
    isMp3ResultUpload = coder.decodeInt("isMp3ResultUpload") != 0;
    sentencesNum = coder.decodeInt("sentencesNum");
    uploadMp3Num = coder.decodeInt("uploadMp3Num");
    readMode = coder.decodeInt("readMode");
    resultType = static_cast<int>(coder.decodeInt("resultType"));
    examAnswer = coder.decodeString("examAnswer");
    homeworkId = coder.decodeInt("homeworkId");
    base64CardAnswer = coder.decodeString("base64CardAnswer");
    worktype = coder.decodeString("worktype");
    examId = coder.decodeString("examId");
    ycscoreId = coder.decodeString("scoreId");
    testExamType = coder.decodeString("examType");
    testExamZipPath = coder.decodeString("testExamZipPath");
    modeType = coder.decodeInt("modeType");
}
