/*
 * Keeps the list of open challenges and their display texts in two vectors that are changed
 * together, so one index fits both. load rebuilds the list from a reply, and remove records the id
 * in a set that load consults and does not clear.
 */
#include "vocabulary/HubChallenges.h"

#include "platform/ui/Utf16.h"
#include "vocabulary/VocabularyReply.h"

namespace {

constexpr const char* kSeparator = "$$$";
constexpr const char* kChallenged = "挑战了";

std::string trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

std::string HubChallenges::displayText(const std::string& demandId)
{
    // Without a separator find gives npos and the whole id is taken; "Li $$$7" gives "Li".
    return trimmed(demandId.substr(0, demandId.find(kSeparator)));
}

std::string HubChallenges::postBookName(const std::string& title)
{
    const std::string marker = kChallenged;
    const auto last = title.rfind(marker);
    if (last == std::string::npos) return title;
    const std::string piece = title.substr(last + marker.size());
    const std::size_t length = ui::utf16::length(piece);
    if (length < 2) return piece;
    // Lengths count UTF-16 units, so a bracket of several bytes counts as one: "挑战了《四级》" leaves
    // "《四级》" of length 4, and the range {1, 2} gives "四级".
    return ui::utf16::substring(piece, {1, length - 2});
}

void HubChallenges::load(const nlohmann::json& challenges, const std::string& firstId)
{
    entries_.clear();
    texts_.clear();
    // The old list is already cleared here, so a reply that is no array leaves it empty.
    if (!challenges.is_array()) return;
    for (const nlohmann::json& challenge : challenges) {
        if (answered_.contains(VocabularyReply::text(challenge, "demandId"))) continue;
        entries_.push_back(challenge);
        texts_.push_back(displayText(VocabularyReply::text(challenge, "demandId")));
    }
    if (firstId.empty()) return;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        if (demandId(k) != firstId) continue;
        // Copied before the erase, which would destroy the element.
        nlohmann::json chosen = entries_[k];
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(k));
        texts_.erase(texts_.begin() + static_cast<std::ptrdiff_t>(k));
        entries_.insert(entries_.begin(), std::move(chosen));
        texts_.insert(texts_.begin(), displayText(firstId));
        return;
    }
}

void HubChallenges::remove(std::size_t index)
{
    if (index >= entries_.size()) return;
    // The id has to be read before the entry is erased, as the index then means the next one.
    answered_.insert(demandId(index));
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    texts_.erase(texts_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::string HubChallenges::demandId(std::size_t index) const
{
    return index < entries_.size() ? VocabularyReply::text(entries_[index], "demandId") : std::string();
}
