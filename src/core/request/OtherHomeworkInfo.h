#pragma once

#include <nlohmann/json.hpp>

#include <string>

// One piece of homework set on the school's website (a test, listening or reading work, possibly
// answered on a paper answer card).
class OtherHomeworkInfo {
public:
    std::string otherId;  // "id"
    std::string title;
    std::string orgId;
    std::string orgType;
    std::string teacher;
    std::string createtime;
    std::string endtime;
    std::string content;
    std::string worktype;  // "1" listening test ... "8"; "1" and "4" use an answer card
    std::string examId;
    std::string bookId;
    std::string bookname;
    std::string scoreId;

    static OtherHomeworkInfo fromDictionary(const nlohmann::json& item);
};
