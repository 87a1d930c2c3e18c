/*
 * Holds one table pairing emoji with ASCII codes and runs it row by row over a copy of the text,
 * towards codes for sending and towards emoji for showing. The emoji list comes from the same
 * table, so a new row reaches all three methods at once.
 */
#include "messaging/ConvertToCommonEmoticonsHelper.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string_view>

namespace {

// The views point at string literals, which live for the whole program.
struct Emoticon {
    std::string_view emoji;
    std::string_view code;
};

// Every code is bracketed and none occurs inside another, so the order of the rows does not matter.
constexpr std::array<Emoticon, 35> kEmoticons{{
    {"\U0001F339", "[(F)]"}, {"\U0001F342", "[(W)]"}, {"\U0001F44D", "[(D)]"}, {"\U0001F60A", "[):]"},
    {"\U0001F603", "[:D]"},  {"\U0001F609", "[;)]"},  {"\U0001F62E", "[:-o]"}, {"\U0001F60B", "[:p]"},
    {"\U0001F60E", "[(H)]"}, {"\U0001F621", "[:@]"},  {"\U0001F616", "[:s]"},  {"\U0001F633", "[:$]"},
    {"\U0001F61E", "[:(]"},  {"\U0001F62D", "[:'(]"}, {"\U0001F610", "[:|]"},  {"\U0001F607", "[(a)]"},
    {"\U0001F62C", "[8o|]"}, {"\U0001F606", "[8-|]"}, {"\U0001F631", "[+o(]"}, {"\U0001F385", "[<o)]"},
    {"\U0001F634", "[|-)]"}, {"\U0001F615", "[*-)]"}, {"\U0001F637", "[:-#]"}, {"\U0001F62F", "[:-*]"},
    {"\U0001F60F", "[^o)]"}, {"\U0001F611", "[8-)]"}, {"\U0001F496", "[(|)]"}, {"\U0001F494", "[(u)]"},
    {"\U0001F319", "[(S)]"}, {"\U0001F31F", "[(*)]"}, {"\U0001F31E", "[(#)]"}, {"\U0001F308", "[(R)]"},
    {"\U0001F61A", "[(})]"}, {"\U0001F60D", "[({)]"}, {"\U0001F48B", "[(k)]"},
}};

// The search resumes behind the inserted text, so a replacement is not scanned again. `from` must
// not be empty: an empty pattern matches at any position and the loop would not end. Matching is
// bytewise, which suits UTF-8 because no character's encoding starts inside another's.
void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::string ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(const std::string& text)
{
    std::string converted = text;
    for (const auto& row : kEmoticons) replaceAll(converted, row.emoji, row.code);
    return converted;
}

std::string ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(const nlohmann::json& value)
{
    // The type test comes first because get<std::string>() throws on any other JSON type.
    if (!value.is_string()) return {};
    std::string converted = value.get<std::string>();
    for (const auto& row : kEmoticons) replaceAll(converted, row.code, row.emoji);
    return converted;
}

std::vector<std::string> ConvertToCommonEmoticonsHelper::emoticons()
{
    std::vector<std::string> all;
    for (const auto& row : kEmoticons) all.emplace_back(row.emoji);
    return all;
}
