#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writer of lesson packages in the plain or the locked layout. It follows
// the file format on its own (it never calls the reader), so tests and the
// lesson-package tool can check the reader against it. The pieces are public
// so tests can assemble unusual packages.
class CoursewareWriter {
public:
    struct Sentence {
        std::string mp3;
        std::string wav;
        std::string model;
        std::string text;
        std::string nativeText;
        std::string role;
        int32_t part = 0;
        int32_t syllables = 0;
    };

    struct Content {
        std::string text1, text2, text3;
        int32_t number1 = 0, number2 = 0, number3 = 0;
        std::vector<Sentence> sentences;
    };

    // The whole package: data region (top table > second table > sentence
    // table), trailer and, when locked, 32 closing bytes.
    static std::string build(const Content& content, bool locked);
    // An index table: the entries back to back, their end offsets, the count.
    static std::string table(const std::vector<std::string>& entries);
    // One sentence entry: audio, recording, model, texts, part, syllables, lengths.
    static std::string sentenceEntry(const Sentence& sentence);
    // The trailer that closes a data region (without the locked bytes).
    static std::string trailer(const Content& content);
    static void appendInt32(std::string& out, int32_t value);
    // Writes bytes to a file; false when it cannot be written completely.
    static bool writeFile(const std::string& path, const std::string& bytes);
};
