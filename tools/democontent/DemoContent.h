#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace democontent {

/// The demo content of one description, written into the local school server's data folder:
/// the catalogue of books and lessons, lesson packages (plain and locked in turn), analysis
/// archives, accounts (each with a fresh IM password; the chat-only IM accounts and the IM friendships
/// in "imAccounts" and "imFriends" of accounts.json) and the other canned replies; and below "share/" what the application
/// ships: the default book ("yuzhuang.txt", one book whose lessons are 896, 897, ...) with its
/// first lesson's package ready. Throws std::runtime_error naming what is wrong.
class DemoContent {
public:
    DemoContent(nlohmann::json description, std::filesystem::path out, std::filesystem::path dataFolder);

    void write();

    /// Server texts: single quotes in place of double quotes.
    static std::string wireText(const nlohmann::json& value);
    /// A fresh IM password for one account (16 letters and digits), written only to the data folder.
    static std::string randomImPassword();

private:
    void checkLessonIds() const;
    void writeBook(const nlohmann::json& book);
    void writeDefaultBook(const nlohmann::json& book);
    void writeAccounts();
    void writeCannedReplies();
    void writePapers() const;
    void writeExamBooks() const;
    void writeCardKeys() const;
    void writeCards() const;
    void writeListening() const;
    void writeFile(const std::filesystem::path& relative, const std::string& bytes) const;

    nlohmann::json description_;
    std::filesystem::path out_;
    std::filesystem::path dataFolder_;
    std::filesystem::path work_;
    int lessonsWritten_ = 0;
};

}  // namespace democontent
