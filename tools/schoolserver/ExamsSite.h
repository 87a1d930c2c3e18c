#pragma once

#include "schoolserver/SchoolServer.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace schoolserver {

/// The timed tests' exam books of the local school server, over "exams.json" of the data folder:
///   {"books": [{"bookId": "61", "bookName": "三年级听力",
///               "papers": [{"examId": "3101", "examName": "...", "examType": "1"}...]}...]}
/// A book belongs to every exam type one of its papers has. The webcall parameters are
/// [account, user id, exam type, book id, exam id]; it answers
///   getExamBookList  {"status": 0, "examBookList": [{"bookId", "bookName"}]}: the books of the type
///   getExamList      {"status": 0, "bookId", "examList": [{"examId", "examName"}]}: the book's papers of the type
///   getExamUrl       {"status": 0, "examUrl": "<the server's own base>/papers/<examId>.zip"} for a paper of the
///                    type in the book; {"status": 1} for any other
/// An exam type that no paper has (the listening materials' type 3) is passed to the answers registered
/// before (the data folder's replies).
class ExamsSite {
public:
    static constexpr const char* kFileName = "exams.json";
    using Log = std::function<void(const std::string& line)>;

    /// Registers the answers with `server` when the folder has the exams file; null without it.
    static std::shared_ptr<ExamsSite> install(SchoolServer& server, const std::filesystem::path& folder, Log log);

    ExamsSite(nlohmann::json data, Log log);

    /// The answer of the site, or nothing when the exam type is not one of its own.
    std::optional<nlohmann::json> answer(const std::string& action, const nlohmann::json& paras,
                                         const std::string& base) const;

private:
    bool hasType(const std::string& type) const;
    nlohmann::json papersOf(const nlohmann::json& book, const std::string& type) const;
    const nlohmann::json* book(const std::string& bookId) const;

    nlohmann::json books_;
    Log log_;
};

}  // namespace schoolserver
