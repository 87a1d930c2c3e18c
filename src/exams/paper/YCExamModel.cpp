/*
 * Builds the paper's model from the exam values and the groups the parser has already read; groups
 * are moved in, not copied, and an empty list is accepted.
 */
#include "exams/paper/YCExamModel.h"

std::shared_ptr<YCExamModel> YCExamModel::initWhithDictionary(const exams::PaperValues& values,
                                                              std::vector<std::shared_ptr<YCExamGroupModel>> groups) {
    auto model = std::make_shared<YCExamModel>();
    model->examId = exams::paperValue(values, "examId");
    model->examName = exams::paperValue(values, "examName");
    model->examType = exams::paperValue(values, "examType");
    model->material = exams::paperValue(values, "material");
    model->isAnswerCard = exams::paperValue(values, "isAnswerCard");
    model->groupList = std::move(groups);
    return model;
}
