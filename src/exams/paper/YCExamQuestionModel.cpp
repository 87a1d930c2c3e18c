/*
 * Copies a question's id and title from its values, with "(null)" for an absent one.
 */
#include "exams/paper/YCExamQuestionModel.h"

YCExamQuestionModel YCExamQuestionModel::initWhithDictionary(const exams::PaperValues& values) {
    YCExamQuestionModel model;
    model.questionId = exams::paperValue(values, "id");
    model.questionTitle = exams::paperValue(values, "title");
    return model;
}
