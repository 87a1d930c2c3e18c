/*
 * Copies a blank's id and title from its values and leaves the typed answer empty.
 */
#include "exams/paper/YCExamBlankModel.h"

YCExamBlankModel YCExamBlankModel::initWhithDictionary(const exams::PaperValues& values) {
    YCExamBlankModel model;
    model.blankId = exams::paperValue(values, "id");
    model.blankTitle = exams::paperValue(values, "title");
    return model;
}
