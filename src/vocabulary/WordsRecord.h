#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

// A word of the pupil's notebook as a page of the notebook delivers it. The texts stay as delivered; the
// entry's id and review count, numbers or texts on the wire, become their decimal text.
class WordsRecord {
public:
    using List = std::vector<std::shared_ptr<WordsRecord>>;

    std::string wordEN;
    std::string wordCN;
    std::string reference;  // where the word comes from
    std::string time;       // the last review, as delivered
    std::string img;        // the picture's address
    std::string sentence;
    std::string notepadId;  // the entry's id; what the review and delete request sends
    std::string reviewCount;
    bool isChecked = false;  // ticked in the bulk editor

    static std::shared_ptr<WordsRecord> wordsRecordWithDict(const nlohmann::json& dict);
};
