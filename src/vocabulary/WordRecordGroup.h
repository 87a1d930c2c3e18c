#pragma once

#include "vocabulary/WordsRecord.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

// Notebook words with one review count, from an object with "words" (record objects) and "reviewCount".
class WordRecordGroup {
public:
    WordsRecord::List words;
    std::string reviewCount;

    static std::shared_ptr<WordRecordGroup> wordRecordGroupWithDict(const nlohmann::json& dict);
};
