/*
 * Takes entries out of the notebook list before the server has answered, and can put them back at
 * their old places.
 */
#include "vocabulary/NotebookRemoval.h"

#include "core/request/RequestManager.h"

#include <algorithm>

std::shared_ptr<NotebookRemoval> NotebookRemoval::send(WordsRecord::List& list, std::vector<std::size_t> places,
                                                       const std::string& reviewType)
{
    // Sorting and dropping duplicates keeps a place given twice from removing two records.
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    auto removal = std::make_shared<NotebookRemoval>();
    for (std::size_t place : places)
        if (place < list.size()) removal->entries_.emplace_back(place, list[place]);
    // Erasing from the back keeps the smaller places valid: with A B C D and places 1 and 3, D
    // goes first, then B.
    for (auto it = removal->entries_.rbegin(); it != removal->entries_.rend(); ++it)
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(it->first));
    RequestManager::sharedRequestManager()->getReviewWordResult(removal->notepadIds(), reviewType, removal);
    return removal;
}

std::string NotebookRemoval::notepadIds() const
{
    std::string ids;
    for (const auto& entry : entries_) ids += (ids.empty() ? "" : ",") + entry.second->notepadId;
    return ids;
}

void NotebookRemoval::restore(WordsRecord::List& list) const
{
    // Ascending order rebuilds the list: A C takes B at 1, then D at 3.
    for (const auto& [place, record] : entries_) {
        record->isChecked = false;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(place, list.size())), record);
    }
}
