/*
 * Copies a choice item's texts and then builds its option list from them, so selectItems has to
 * run after the five items are set.
 */
#include "exams/paper/YCExamChooseModel.h"

YCExamChooseModel YCExamChooseModel::initWhithDictionary(const exams::PaperValues& values) {
    YCExamChooseModel model;
    model.chooseId = exams::paperValue(values, "id");
    model.chooseTitle = exams::paperValue(values, "title");
    model.chooseIitem1 = exams::paperValue(values, "item1");
    model.chooseIitem2 = exams::paperValue(values, "item2");
    model.chooseIitem3 = exams::paperValue(values, "item3");
    model.chooseIitem4 = exams::paperValue(values, "item4");
    model.chooseIitem5 = exams::paperValue(values, "item5");
    model.selectItems();
    return model;
}

void YCExamChooseModel::selectItems() {
    // Assigning replaces the old list, so a repeated call adds no duplicates. With item4 empty and
    // item5 absent the list has four entries, the last being "(null)".
    chooseItemsArray = {chooseIitem1, chooseIitem2, chooseIitem3};
    if (!chooseIitem4.empty()) chooseItemsArray.push_back(chooseIitem4);
    if (!chooseIitem5.empty()) chooseItemsArray.push_back(chooseIitem5);
}
