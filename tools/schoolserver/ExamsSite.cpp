/*
 * Answers the three exam webcalls from one JSON file held in memory. install() reads the data and
 * puts a handler in front of whatever each action had before; the handler asks answer(), and when
 * that returns nothing the request goes on to the earlier handler, or gets 404 without one.
 * answer() takes the exam type from the parameters and builds its reply from the books and papers
 * that match. The books are not changed after construction.
 */
#include "schoolserver/ExamsSite.h"

#include "schoolserver/SiteData.h"

namespace schoolserver {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A name added here needs its own branch in answer(), which treats whatever is not one of the
// first two as getExamUrl.
const char* const kActions[] = {"getExamBookList", "getExamList", "getExamUrl"};

// A number comes back as its JSON text, so 1 and "1" compare equal; a missing parameter gives an
// empty string.
std::string text(const json& paras, std::size_t index)
{
    if (!paras.is_array() || paras.size() <= index)
        return {};
    return paras[index].is_string() ? paras[index].get<std::string>() : paras[index].dump();
}

std::string field(const json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end())
        return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

std::shared_ptr<ExamsSite> ExamsSite::install(SchoolServer& server, const fs::path& folder, Log log)
{
    std::optional<json> data = SiteData::read(folder, kFileName);
    if (!data)
        return nullptr;
    auto site = std::make_shared<ExamsSite>(std::move(*data), std::move(log));
    // Each handler shares ownership of the site, so it lives on even if the caller drops the
    // pointer, but holds the server by reference and must not outlive it.
    for (const char* action : kActions) {
        SchoolServer::Handler before = server.handler(action);
        server.setHandler(action, [site, before, &server](const SchoolServer::Request& request) -> SchoolServer::Reply {
            if (auto body = site->answer(request.action, request.paras, server.baseUrl())) {
                site->log_(request.action + " 200");
                return {200, body->dump()};
            }
            return before ? before(request) : SchoolServer::Reply{404, "unknown action"};
        });
    }
    return site;
}

ExamsSite::ExamsSite(json data, Log log)
    : books_(data.value("books", json::array())), log_(log ? std::move(log) : [](const std::string&) {})
{
    if (!books_.is_array())
        books_ = json::array();
}

std::optional<json> ExamsSite::answer(const std::string& action, const json& paras, const std::string& base) const
{
    const std::string type = text(paras, 2);
    if (!hasType(type))
        return std::nullopt;
    if (action == "getExamBookList") {
        json list = json::array();
        for (const json& book : books_)
            if (!papersOf(book, type).empty())
                list.push_back({{"bookId", field(book, "bookId")}, {"bookName", field(book, "bookName")}});
        return json{{"status", 0}, {"examBookList", list}};
    }
    const std::string bookId = text(paras, 3);
    const json* found = book(bookId);
    // An unknown book gives an empty list: getExamList still answers status 0 with it, while
    // getExamUrl falls through to status 1.
    const json papers = found ? papersOf(*found, type) : json::array();
    if (action == "getExamList")
        return json{{"status", 0}, {"bookId", bookId}, {"examList", papers}};
    const std::string examId = text(paras, 4);
    for (const json& paper : papers)
        if (field(paper, "examId") == examId)
            return json{{"status", 0}, {"examUrl", base + "/papers/" + examId + ".zip"}};
    return json{{"status", 1}, {"message", "no such paper"}};
}

bool ExamsSite::hasType(const std::string& type) const
{
    for (const json& book : books_)
        if (!papersOf(book, type).empty())
            return true;
    return false;
}

json ExamsSite::papersOf(const json& book, const std::string& type) const
{
    json papers = json::array();
    for (const json& paper : book.value("papers", json::array()))
        if (field(paper, "examType") == type)
            papers.push_back({{"examId", field(paper, "examId")}, {"examName", field(paper, "examName")}});
    return papers;
}

// The result points into books_, so it is valid as long as the site; of two books with one id the
// first wins.
const json* ExamsSite::book(const std::string& bookId) const
{
    for (const json& book : books_)
        if (field(book, "bookId") == bookId)
            return &book;
    return nullptr;
}

}  // namespace schoolserver
