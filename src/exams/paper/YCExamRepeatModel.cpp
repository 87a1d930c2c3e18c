/*
 * Copies a repeat item's id and title from its values, with "(null)" for an absent one.
 */
#include "exams/paper/YCExamRepeatModel.h"

YCExamRepeatModel YCExamRepeatModel::initWhithDictionary(const exams::PaperValues& values) {
    YCExamRepeatModel model;
    model.repeatId = exams::paperValue(values, "id");
    model.repeatTitle = exams::paperValue(values, "title");
    return model;
}
