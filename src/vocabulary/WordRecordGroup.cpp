/*
 * Builds a group of notebook words from one JSON object, skipping entries that are not objects.
 */
#include "vocabulary/WordRecordGroup.h"

#include "vocabulary/VocabularyReply.h"

std::shared_ptr<WordRecordGroup> WordRecordGroup::wordRecordGroupWithDict(const nlohmann::json& dict)
{
    auto group = std::make_shared<WordRecordGroup>();
    // The key is tested before it is read, because operator[] on a const object needs an existing
    // key.
    if (dict.is_object() && dict.contains("words") && dict["words"].is_array())
        for (const auto& word : dict["words"])
            if (word.is_object()) group->words.push_back(WordsRecord::wordsRecordWithDict(word));
    group->reviewCount = VocabularyReply::text(dict, "reviewCount");
    return group;
}
