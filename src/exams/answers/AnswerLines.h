#pragma once

#include "platform/foundation/Date.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace exams {

// One laid-out item row of the empty-event mode: which group and item an answer key belongs to.
struct AnswerRegisterEntry {
    std::string groupId;
    std::string groupType;
    std::string listId;
    bool operator==(const AnswerRegisterEntry&) const = default;
};

// The values of the one line of examResult.txt.
struct TestLineValues {
    std::string domainId;
    std::string homeWorkId;  // "(null)" outside homework
    std::int64_t userId = 0;
    std::string examId;
    std::string examType;
    fnd::Date startTime;
    fnd::Date endTime;
    double audioSeconds = 0.0;
};

// The texts of the answer files and the result zip's name. Fields are joined by "#@#"; answer lines end
// in CR LF. Times use the 24-hour clock in the device's time zone.
class AnswerLines {
public:
    static constexpr const char* kSeparator = "#@#";

    // The typed or chosen text with CR, LF and "#@#" removed, so that it cannot add lines or fields.
    static std::string cleanAnswer(const std::string& answer);
    // One line per answer: group id, group type, item id, answer.
    static std::string groupLines(const std::string& groupId, const std::string& groupType,
                                  const std::map<std::string, std::string>& answers);
    // The empty-event mode: for each answer, one line per distinct register entry whose list id is its key;
    // an answer that no entry names gives no line.
    static std::string registerLines(const std::vector<AnswerRegisterEntry>& entries,
                                     const std::map<std::string, std::string>& answers);
    // domain, homework, user, exam, "1", "1", exam type, start, end ("yyyy-MM-dd HH:mm:ss"), whole seconds.
    static std::string testLine(const TestLineValues& values);
    // "<domain>_<user>_<yyyyMMddHHmmss>.zip".
    static std::string nameOfZip(const std::string& domainId, std::int64_t userId, const fnd::Date& now);
};

} // namespace exams
