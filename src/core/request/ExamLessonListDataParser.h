#pragma once

#include "core/request/DataParser.h"

#include <string>

// Type 2: the listening materials of "examList" as Lesson records of the reply's book, ready
// (status 3) when their MP3 file is on the device; the reply needs "status" 0. The account's
// MP3 folder is taken when the parser is made, on the main loop, so the parse on the parser
// queue reads nothing of the account.
class ExamLessonListDataParser : public DataParser {
public:
    ExamLessonListDataParser(std::string data, int requestType, std::weak_ptr<DataParserDelegate> delegate);

protected:
    void parse() override;

private:
    const std::string mp3Folder_;
};
