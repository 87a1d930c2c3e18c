#pragma once

#include <filesystem>
#include <string>

// The answer text files in Documents: the path is the Documents path with the name ("/answer.txt" or
// "/examResult.txt") appended as plain text.
class YCWriteToTxt {
public:
    static constexpr const char* kAnswerName = "/answer.txt";
    static constexpr const char* kResultName = "/examResult.txt";

    explicit YCWriteToTxt(std::filesystem::path documents) : documents_(std::move(documents)) {}

    // Creates the file empty (an existing file is emptied); false when it cannot.
    bool createTxtWithPath(const std::string& name) const;
    // Appends the bytes at the end of the file; when it cannot be opened, logs "Open of file for writing
    // failed" and writes nothing.
    bool writeAnswerToFileWithString(const std::string& text, const std::string& name) const;
    // Removes the file when it exists.
    void deleteTxtWithPath(const std::string& name) const;
    std::filesystem::path getTxtPathWith(const std::string& name) const;

private:
    std::filesystem::path documents_;
};
