#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

// A word the pupil got wrong, as the wrong-word lists deliver it.
class ErrorWord {
public:
    std::string wordID;
    std::string wordEN;
    std::string wordCN;
    std::string sentence;
    bool isAdded = false;

    // "@@@" stands for an apostrophe in the word, its meaning and its sentence; the sentence is
    // trimmed of blanks and line ends.
    static ErrorWord fromDictionary(const nlohmann::json& item);
};
