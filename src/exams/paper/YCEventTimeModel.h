#pragma once

#include "exams/paper/PaperValues.h"

#include <cstdint>
#include <string>

// One timed event of event.xml ("time"): texts as read, the two derived numbers and the player's marks.
class YCEventTimeModel {
public:
    std::string groupid;
    std::string titleid;
    std::string titletype;
    std::string start;  // seconds from the start of the paper audio
    std::string end;
    std::string eventtype;  // "1" recording window, "2" group change, "3" preparation, "4" next row
    std::string extend;
    // end minus start for events of type "1" and "3", 0 for the others.
    double timeZone = 0.0;
    // 1 when the number at the start of titleid is 0 or -1 (a title event), else 0.
    int isTitle = 0;
    int stat = 0;
    int isType = 0;

    static YCEventTimeModel initWhithDictionary(const exams::PaperValues& values);
};
