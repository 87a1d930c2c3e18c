/*
 * Copies one notebook entry from JSON into a record, field by field through the same text helper,
 * so ids and counts are kept as strings too.
 */
#include "vocabulary/WordsRecord.h"

#include "vocabulary/VocabularyReply.h"

#include <nlohmann/json.hpp>

std::shared_ptr<WordsRecord> WordsRecord::wordsRecordWithDict(const nlohmann::json& dict)
{
    // The tick `isChecked` is not read from the JSON; it keeps the value a new record has.
    auto record = std::make_shared<WordsRecord>();
    record->wordEN = VocabularyReply::text(dict, "wordEN");
    record->wordCN = VocabularyReply::text(dict, "wordCN");
    record->reference = VocabularyReply::text(dict, "reference");
    record->time = VocabularyReply::text(dict, "time");
    record->img = VocabularyReply::text(dict, "img");
    record->sentence = VocabularyReply::text(dict, "sentence");
    record->notepadId = VocabularyReply::text(dict, "notepadId");
    record->reviewCount = VocabularyReply::text(dict, "reviewCount");
    return record;
}
