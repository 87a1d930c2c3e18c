/*
 * Turns answers and test values into separator-joined text. Both kinds of answer line go through
 * one helper, which cleans the answer before joining it; the other fields are written as given.
 */
#include "exams/answers/AnswerLines.h"

#include "platform/foundation/DateFormatter.h"

#include <algorithm>
#include <cmath>

namespace exams {
namespace {

std::string line(const std::string& groupId, const std::string& groupType, const std::string& itemId,
                 const std::string& answer) {
    const std::string sep = AnswerLines::kSeparator;
    // For example, group "g1", type "2", item "i5" and answer "B" give g1#@#2#@#i5#@#B and a line
    // end.
    return groupId + sep + groupType + sep + itemId + sep + AnswerLines::cleanAnswer(answer) + "\r\n";
}

} // namespace

std::string AnswerLines::cleanAnswer(const std::string& answer) {
    std::string text;
    // Line breaks go first, because removing one can bring a separator together: "#", LF, "@#"
    // becomes "#@#".
    for (const char c : answer)
        if (c != '\r' && c != '\n') text += c;
    // Searches from the start after each removal, since the joined ends may form a new separator:
    // "##@#@#" becomes "#@#" and then nothing. Each pass drops three characters, so the loop ends.
    for (size_t at; (at = text.find(kSeparator)) != std::string::npos;) text.erase(at, 3);
    return text;
}

std::string AnswerLines::groupLines(const std::string& groupId, const std::string& groupType,
                                    const std::map<std::string, std::string>& answers) {
    std::string lines;
    // The map yields its keys in text order, so item "10" comes before "2".
    for (const auto& [itemId, answer] : answers) lines += line(groupId, groupType, itemId, answer);
    return lines;
}

std::string AnswerLines::registerLines(const std::vector<AnswerRegisterEntry>& entries,
                                       const std::map<std::string, std::string>& answers) {
    std::vector<AnswerRegisterEntry> distinct;
    // Entries are equal only when all three fields match, so one list id in two groups still gives
    // two lines.
    for (const auto& entry : entries)
        if (std::find(distinct.begin(), distinct.end(), entry) == distinct.end()) distinct.push_back(entry);
    std::string lines;
    for (const auto& [key, answer] : answers)
        for (const auto& entry : distinct)
            if (entry.listId == key) lines += line(entry.groupId, entry.groupType, entry.listId, answer);
    return lines;
}

std::string AnswerLines::testLine(const TestLineValues& values) {
    const std::string sep = kSeparator;
    const char* pattern = "yyyy-MM-dd HH:mm:ss";
    // Truncated, not rounded: 12.9 seconds is written as 12. No line end is added here.
    return values.domainId + sep + values.homeWorkId + sep + std::to_string(values.userId) + sep + values.examId +
           sep + "1" + sep + "1" + sep + values.examType + sep + fnd::DateFormatter::format(values.startTime, pattern) +
           sep + fnd::DateFormatter::format(values.endTime, pattern) + sep +
           std::to_string(static_cast<long>(std::trunc(values.audioSeconds)));
}

std::string AnswerLines::nameOfZip(const std::string& domainId, std::int64_t userId, const fnd::Date& now) {
    return domainId + "_" + std::to_string(userId) + "_" + fnd::DateFormatter::format(now, "yyyyMMddHHmmss") + ".zip";
}

} // namespace exams
