#pragma once

#include "exams/paper/PaperValues.h"

#include <string>
#include <vector>

// One item of a multiple-choice group ("choose" in a "chooseList").
class YCExamChooseModel {
public:
    std::string chooseId;     // "id"
    std::string chooseTitle;  // "title"
    std::string chooseIitem1, chooseIitem2, chooseIitem3, chooseIitem4, chooseIitem5;  // "item1" .. "item5"
    // The options shown, made by selectItems.
    std::vector<std::string> chooseItemsArray;
    // The pupil's chosen option during the test; "" until one is chosen.
    std::string isSelectItem;

    // Reads the values and makes the options.
    static YCExamChooseModel initWhithDictionary(const exams::PaperValues& values);
    // The options: item1, item2 and item3 always, then item4 and item5 each unless it is "".
    // An absent item4 or item5 reads "(null)" and so is an option.
    void selectItems();
};
