#pragma once

#include "exams/paper/PaperValues.h"
#include "exams/paper/YCEventTimeModel.h"

#include <memory>
#include <string>
#include <vector>

// The time line of event.xml: the exam id and the events, ordered descending by their start text
// compared character by character ("9", "10", "1"); equal starts keep document order.
class YCEventModel {
public:
    std::string examid;
    std::vector<std::shared_ptr<YCEventTimeModel>> media;

    static std::shared_ptr<YCEventModel> initWhithDictionary(const exams::PaperValues& values,
                                                             std::vector<std::shared_ptr<YCEventTimeModel>> events);
};
