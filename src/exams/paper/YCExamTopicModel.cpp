/*
 * Copies a topic's id and title from its values, with "(null)" for an absent one.
 */
#include "exams/paper/YCExamTopicModel.h"

YCExamTopicModel YCExamTopicModel::initWhithDictionary(const exams::PaperValues& values) {
    YCExamTopicModel model;
    model.topicId = exams::paperValue(values, "id");
    model.topicTitle = exams::paperValue(values, "title");
    return model;
}
