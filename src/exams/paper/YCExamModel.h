#pragma once

#include "exams/paper/PaperValues.h"
#include "exams/paper/YCExamGroupModel.h"

#include <memory>
#include <string>
#include <vector>

// The paper of exam.xml: the exam values and its groups in document order.
class YCExamModel {
public:
    std::string examId;
    std::string examName;
    std::string examType;      // "1" listening, "2" listening and speaking
    std::string material;
    std::string isAnswerCard;  // "1": an answer-card paper
    std::vector<std::shared_ptr<YCExamGroupModel>> groupList;

    static std::shared_ptr<YCExamModel> initWhithDictionary(const exams::PaperValues& values,
                                                            std::vector<std::shared_ptr<YCExamGroupModel>> groups);
};
