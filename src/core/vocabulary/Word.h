#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One word of a two-minute word round, made from one element of a word-page reply.
class Word {
public:
    std::string wordID;
    std::string wordEN;  // the answer, and the file name of its picture and sound
    std::string wordCN;
    std::string mp3;     // sound address
    std::optional<std::string> mp3NativePath;
    std::string img;     // picture address
    std::optional<std::string> imgNativePath;
    std::vector<std::string> options;  // the four answers, A to D
    std::uint64_t type = 0;            // 1 review word, 2 new word

    // "@@@" stands for an apostrophe in the English word, the meaning, the picture address and
    // the options; the id and the sound address are taken unchanged.
    static Word fromDictionary(const nlohmann::json& item);
    // The text with every "@@@" (the servers' stand-in for an apostrophe) made "'".
    static std::string withApostrophes(std::string text);
};
