#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

// The friend challenge a pupil is answering. Filled by key from one object
// of the challenge list; other keys are ignored.
class Challenge {
public:
    std::string realname;  // who set the challenge
    std::string score;     // the score to beat
    std::string demandId;  // the challenge id
    std::string bookName;  // the word list it was played on

    // Sets the fields whose keys the object holds ("realname", "score", "demandId", "bookName").
    void setValuesForKeys(const nlohmann::json& object);
};
