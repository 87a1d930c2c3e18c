/*
 * Copies the texts of one event and derives its duration and title mark from them; stat and isType
 * keep their 0.
 */
#include "exams/paper/YCEventTimeModel.h"

YCEventTimeModel YCEventTimeModel::initWhithDictionary(const exams::PaperValues& values) {
    YCEventTimeModel event;
    event.groupid = exams::paperValue(values, "groupid");
    event.titleid = exams::paperValue(values, "titleid");
    event.titletype = exams::paperValue(values, "titletype");
    event.start = exams::paperValue(values, "start");
    event.end = exams::paperValue(values, "end");
    event.eventtype = exams::paperValue(values, "eventtype");
    event.extend = exams::paperValue(values, "extend");
    // A start of "12.5" and an end of "20" give 7.5; an absent text counts as 0.
    if (event.eventtype == "1" || event.eventtype == "3")
        event.timeZone = exams::paperNumber(event.end) - exams::paperNumber(event.start);
    const std::int64_t title = exams::paperInteger(event.titleid);
    // An absent titleid is "(null)", which reads as 0 and so marks a title event.
    event.isTitle = title == 0 || title == -1 ? 1 : 0;
    return event;
}
