/*
 * Sorts refused pictures by reason as they are read and words each reason's line for the user.
 */
#include "messaging/chat/PictureRefusals.h"

#include <algorithm>

namespace {

// "第1、3张" for the pick's indexes 0 and 2, ahead of a reason that begins with "图片".
std::string numbered(std::vector<std::size_t> indexes, const char* reason)
{
    // Indexes arrive in the order of reading, which need not be the picker's order.
    std::sort(indexes.begin(), indexes.end());
    std::string text = "第";
    for (std::size_t i = 0; i < indexes.size(); ++i) text += (i > 0 ? "、" : "") + std::to_string(indexes[i] + 1);
    return text + "张" + reason;
}

} // namespace

bool PictureRefusals::read(std::size_t index, std::optional<Reason> reason)
{
    if (reason == Reason::TooLarge) tooLarge_.push_back(index);
    if (reason == Reason::Unreadable) unreadable_.push_back(index);
    // Sent pictures count too, so report each picture once: for a pick of three, the third call
    // returns true.
    return ++read_ == picked_;
}

std::vector<std::string> PictureRefusals::lines() const
{
    std::vector<std::string> out;
    for (const auto& [indexes, reason] : {std::pair{&tooLarge_, kTooLarge}, std::pair{&unreadable_, kUnreadable}}) {
        if (indexes->empty()) continue;
        out.push_back(picked_ == 1 ? std::string(reason) : numbered(*indexes, reason));
    }
    return out;
}
