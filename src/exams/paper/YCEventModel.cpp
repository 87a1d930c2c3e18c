/*
 * Builds the time line from the exam values and the parsed events, which it takes by value and
 * sorts before storing.
 */
#include "exams/paper/YCEventModel.h"

#include <algorithm>

std::shared_ptr<YCEventModel> YCEventModel::initWhithDictionary(const exams::PaperValues& values,
                                                               std::vector<std::shared_ptr<YCEventTimeModel>> events) {
    auto model = std::make_shared<YCEventModel>();
    model->examid = exams::paperValue(values, "examid");
    // The comparison must stay strict: with >= equal starts would break the ordering
    // std::stable_sort requires.
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a->start > b->start; });
    model->media = std::move(events);
    return model;
}
