#pragma once

#include <string>

// One piece of homework set on the school's website (a test, listening or reading work, possibly
// answered on a paper answer card). The card-exam request reads its kind and exam.
class OtherHomeworkInfo {
public:
    std::string otherId;
    std::string title;
    std::string worktype;  // "1" listening test ... "8"; "1" and "4" use an answer card
    std::string examId;
    std::string bookId;
    std::string scoreId;
};
