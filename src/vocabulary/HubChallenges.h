#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

// The friends' challenges the hub offers: the entries of the progress reply ("realname", "score", "demandId",
// "bookName") and the display text of each, at the same index. A challenge the pupil took off the list
// (accepted or declined) stays off it whatever replies come after: a reply asked before the school heard of the
// answer still lists it, and replies come in any order.
class HubChallenges {
public:
    // The part of a "demandId" before its first "$$$", white space and line breaks trimmed from both ends.
    static std::string displayText(const std::string& demandId);
    // The word-list name a start button stores as "postBookName" for the button's title: the title itself
    // when it holds no "挑战了", else the piece after its last "挑战了" without its first and last character
    // (the brackets round the list name); a piece shorter than two characters is kept as it stands.
    static std::string postBookName(const std::string& title);

    // Takes the reply's entries in order but those taken off before, moving the one whose "demandId" equals
    // `firstId` (when not empty) to the front.
    void load(const nlohmann::json& challenges, const std::string& firstId);
    // Takes the challenge off the list for good.
    void remove(std::size_t index);
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    const nlohmann::json& entry(std::size_t index) const { return entries_.at(index); }
    const std::vector<std::string>& displayTexts() const { return texts_; }
    // The entry's "demandId" as text.
    std::string demandId(std::size_t index) const;

private:
    std::vector<nlohmann::json> entries_;
    std::vector<std::string> texts_;
    std::set<std::string> answered_;
};
