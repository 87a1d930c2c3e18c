/*
 * Takes in homework answers, answer cards and exam-score uploads, keeps them as numbered records,
 * and answers score queries. install registers the handlers on one shared site, whose constructor
 * first reads earlier exam records back so that numbers, score ids and scores carry on. An exam
 * upload is checked and given room in the quota, then numbered and stored under the mutex; only
 * after that does its score count. Cards go to a store of their own, from which the homework list
 * gets its score ids. Without a data folder, submitted answers are only acknowledged and exam
 * uploads stay in memory.
 */
#include "schoolserver/HomeworkSite.h"

#include "platform/foundation/Base64.h"
#include "schoolserver/NumberedRecords.h"
#include "schoolserver/RecordFields.h"
#include "schoolserver/StateFile.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <set>
#include <sstream>

namespace schoolserver {

namespace fs = std::filesystem;

namespace {

// What the exam-score record keeps of the form and the query: the fields the servlet's answer needs, each short.
const std::set<std::string> kExamFields = {"filename", "domain", "fileSize", "token"};
// Inclusive: 256 bytes are kept, 257 are not. The name of the file part is held to the same limit.
constexpr std::size_t kExamValueLimit = 256;
// A kept record past this size (one written before the record was bounded) is read for its score id alone.
constexpr std::uintmax_t kWholeRecordLimit = 64 * 1024;
// How many records of earlier runs are read back into memory (their score ids are all read).
constexpr std::size_t kRecordsReadBack = 1000;

// A field that fails this is left out of the record; the upload itself is not refused for it.
bool isExamField(const std::string& name, const std::string& value)
{
    return kExamFields.count(name) > 0 && value.size() <= kExamValueLimit;
}


// The query's pairs in their order; values are not decoded beyond what the client escaped.
nlohmann::json queryPairs(const std::string& query)
{
    // "domain=d&x=1&token=ab==" gives [["domain","d"],["token","ab=="]]: unlisted names drop out,
    // and only the first equals sign splits.
    nlohmann::json pairs = nlohmann::json::array();
    std::istringstream in(query);
    std::string item;
    while (std::getline(in, item, '&')) {
        const auto equals = item.find('=');
        // Without an equals sign the whole item is the name and the value is empty.
        const std::string name = item.substr(0, equals), value = equals == std::string::npos ? "" : item.substr(equals + 1);
        if (isExamField(name, value))
            pairs.push_back({name, value});
    }
    return pairs;
}

// The upload without its "token" pairs: a deployment secret that is not kept on disk.
nlohmann::json withoutToken(nlohmann::json upload)
{
    // The upload came in by value, so the caller's copy, which goes to uploads_, keeps its token
    // pairs.
    for (const char* list : {"query", "fields"}) {
        nlohmann::json kept = nlohmann::json::array();
        for (const nlohmann::json& pair : upload[list])
            if (!pair.is_array() || pair.empty() || pair[0] != "token")
                kept.push_back(pair);
        upload[list] = std::move(kept);
    }
    return upload;
}

// dump throws on text that is not valid UTF-8, and that exception is the whole test.
bool isUtf8(const std::string& text)
{
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

SchoolServer::Reply status0() { return {200, R"({"status":0})"}; }

}  // namespace

std::shared_ptr<HomeworkSite> HomeworkSite::install(SchoolServer& server, const fs::path& folder, Log log,
                                                    UploadQuota quota)
{
    auto site = std::make_shared<HomeworkSite>(folder, std::move(log));
    // Set before the handlers are registered, since both the room callback and answerExamScore
    // draw on it.
    site->quota_ = quota;
    server.setHandler("submitAnswer", [site](const SchoolServer::Request& request) { return site->answerSubmit(request); });
    server.setHandler("submitCardAnswer", [site](const SchoolServer::Request& request) { return site->answerCard(request); });
    // The list's handler is wrapped only if it is already there, so whatever answers
    // getOtherHomeWorks must be installed before this site.
    if (auto list = server.handler("getOtherHomeWorks"))
        server.setHandler("getOtherHomeWorks", [site, list](const SchoolServer::Request& request) {
            return site->withCardScores(list(request));
        });
    server.setHandler("getHomeworkScore", [site](const SchoolServer::Request& request) { return site->answerScores(request); });
    // Stays an empty function without a data folder, as no upload then reaches the disk. Otherwise
    // it is handed to the server, which can hold quota for a body before the handler runs.
    SchoolServer::Room room;
    if (!site->folder_.empty())
        room = [site](std::optional<UploadQuota::Reservation>& held, std::uintmax_t bytes) {
            return site->quota_.hold(held, site->folder_ / "received", bytes);
        };
    server.setUpload(
        kExamScorePath, [site](const SchoolServer::Request& request) { return site->answerExamScore(request); }, {},
        std::move(room));
    return site;
}

// cards_ is built from folder_ and log_, so the class must declare both before it: members are
// initialised in the order of their declaration. log_ is never empty, so it is called unchecked.
HomeworkSite::HomeworkSite(fs::path folder, Log log)
    : folder_(std::move(folder)), log_(log ? std::move(log) : [](const std::string&) {}),
      cards_(folder_.empty() ? fs::path() : folder_ / "received" / "cards", log_, NumberedRecords::configuredReadLimit())
{
    loadKept();
}

SchoolServer::Reply HomeworkSite::answerSubmit(const SchoolServer::Request& request)
{
    if (folder_.empty())
        return status0();
    // Finding the highest number and creating the file after it happen under one lock, so two
    // submissions in this site do not compete for a number.
    std::lock_guard lock(mutex_);
    const fs::path folder = folder_ / "received" / "answers";
    const std::string record = request.paras.dump() + "\n";
    // With 7.json as the highest, the first number tried is 8. No folder means no number, and so
    // the refusal below.
    const std::optional<std::uint64_t> number =
        StateFile::makeFolder(folder) ? NumberedRecords::keep(NumberedRecords::highest(folder, {".json"}) + 1,
                                                               [&](std::uint64_t next) {
                                                                   return StateFile::create(
                                                                       folder / (std::to_string(next) + ".json"), record);
                                                               })
                                      : std::nullopt;
    if (!number) {
        log_("submitAnswer not kept");
        return {500, "the answer could not be kept"};
    }
    log_("submitAnswer kept as answers/" + std::to_string(*number) + ".json");
    return status0();
}

// An upload numbered 5 is the pair 5.json and 5.zip in this folder.
fs::path HomeworkSite::keptFolder() const
{
    return folder_ / "received" / "examscore";
}

// Runs in the constructor, before any handler can reach the site, and so takes no lock.
void HomeworkSite::loadKept()
{
    if (folder_.empty())
        return;
    const std::uintmax_t limit = NumberedRecords::configuredReadLimit();
    for (const std::uint64_t number : NumberedRecords::numbers(keptFolder(), {".json", ".zip"})) {
        // Zips count as well, so a zip left without its record still keeps its number from being
        // used again.
        lastKept_ = number;
        // Ids go on past every number's, those of records unread or gone included.
        nextScoreId_ = std::max(nextScoreId_, kFirstScoreId + static_cast<long long>(number));
        const fs::path file = keptFolder() / (std::to_string(number) + ".json");
        std::error_code ec;
        // symlink_status looks at the entry itself, so a link whose target is gone still goes on
        // to open.
        if (!fs::exists(fs::symlink_status(file, ec)))
            continue;  // a zip whose record is gone
        // If the size cannot be read, file_size returns the largest value, and the record is
        // treated as a large one.
        if (std::optional<std::ifstream> in = NumberedRecords::open(file, limit, log_))
            readKept(*in, fs::file_size(file, ec) <= kWholeRecordLimit);
    }
}

void HomeworkSite::readKept(std::istream& in, bool whole)
{
    // A parse that fails gives a discarded value, which the next test replaces with an empty
    // object. A damaged record therefore still takes a place in uploads_, but brings no score.
    nlohmann::json upload = whole ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    const auto fields = whole ? std::map<std::string, nlohmann::json>() : RecordFields::read(in, {"scoreId", "score"});
    if (!upload.is_object())
        upload = nlohmann::json(fields);
    const auto scoreId = upload.find("scoreId"), score = upload.find("score");
    // Records of uploads that got a scripted reply carry neither field and are passed over here.
    if (scoreId != upload.end() && scoreId->is_number_integer() && score != upload.end() && score->is_number()) {
        const long long id = scoreId->get<long long>();
        scores_[std::to_string(id)] = score->get<double>();
        // A record with id 41 makes the next id at least 42; the maximum keeps a lower id in a
        // later record from moving it back.
        nextScoreId_ = std::max(nextScoreId_, id + 1);
    }
    if (!whole)
        upload = nlohmann::json::object();  // only its score id is read from a large record
    // Entries that keep adds in this run do not hold these two fields either, so both kinds look
    // alike to examUploads.
    upload.erase("scoreId");
    upload.erase("score");
    uploads_.push_back(std::move(upload));
    // Only the oldest upload is dropped; its score stays in scores_ and can still be asked for.
    if (uploads_.size() > kRecordsReadBack)
        uploads_.erase(uploads_.begin());
}

// The reply holds for each exam upload until it is replaced or cleared with nullopt. Uploads are
// still checked and kept meanwhile.
void HomeworkSite::setScriptedExamReply(std::optional<SchoolServer::Reply> reply)
{
    std::lock_guard lock(mutex_);
    scripted_ = std::move(reply);
}

// Gives a copy made under the lock, so the caller can read it while new uploads arrive.
std::vector<nlohmann::json> HomeworkSite::examUploads() const
{
    std::lock_guard lock(mutex_);
    return uploads_;
}

SchoolServer::Reply HomeworkSite::answerExamScore(const SchoolServer::Request& request)
{
    nlohmann::json upload = {{"query", queryPairs(request.query)}, {"fields", nlohmann::json::array()}, {"file", ""},
                             {"parts", nlohmann::json::array()}};
    const FileReply::Part* zip = nullptr;
    for (const FileReply::Part& part : request.parts) {
        // The bytes of a file part are not tested, as they go into the zip and not into the JSON
        // record.
        if (!isUtf8(part.name) || (part.fileName.empty() && !isUtf8(part.bytes)) || !isUtf8(request.query)) {
            log_("examscore refused: a field is not UTF-8");
            return {400, "a field is not UTF-8"};
        }
        // A part without a file name is a field, and the first part with one is the zip. Further
        // files and fields that do not qualify are passed over.
        if (part.fileName.empty() && isExamField(part.name, part.bytes)) {
            upload["parts"].push_back(part.name);
            upload["fields"].push_back({part.name, part.bytes});
        } else if (!part.fileName.empty() && !zip && part.name.size() <= kExamValueLimit) {
            upload["parts"].push_back(part.name);
            upload["file"] = part.name;
            zip = &part;
        }
    }
    // zip points into request.parts, so it is valid only during this call.
    if (!zip) {
        log_("examscore refused: no file part");
        return {400, "the upload has no file"};
    }
    // Room for the zip is reserved before it is kept (the server took it for the body as the body arrived), so
    // uploads arriving together stay within the quota.
    const bool held = folder_.empty() || (request.room && request.room->bytes() >= zip->size());
    // Room is reserved here only if what the request already holds is smaller than the zip, so the
    // same bytes are not counted twice. The reservation lives to the end of the call, past the
    // write in keep.
    const std::optional<UploadQuota::Reservation> room =
        held ? std::nullopt : quota_.reserve(folder_ / "received", {}, zip->size());
    if (!held && !room) {
        log_("examscore refused: past the upload quota");
        return {UploadQuota::kRefusal, "the uploads' quota is used up"};
    }
    std::lock_guard lock(mutex_);
    // No score id is taken for a scripted reply, and keep then writes none into the record.
    const std::optional<long long> scoreId = scripted_ ? std::nullopt : std::optional<long long>(nextScoreId_);
    // Kept before the score is entered and the id moves on, so an upload that fails uses up no id.
    if (!keep(upload, *zip, scoreId)) {
        log_("examscore not kept");
        return {500, "the upload could not be kept"};
    }
    // scripted_ cannot have changed since scoreId was chosen, because the lock is still held; past
    // this point scoreId has a value.
    if (scripted_) {
        log_("examscore scripted");
        return *scripted_;
    }
    scores_[std::to_string(*scoreId)] = kDemoScore;
    ++nextScoreId_;
    log_("examscore 0");
    return {200, nlohmann::json{{"status", 0}, {"scoreId", *scoreId}, {"score", kDemoScore}}.dump()};
}

// The caller must hold mutex_, since this reads and moves on lastKept_ and uploads_. False means
// that neither of them has changed.
bool HomeworkSite::keep(const nlohmann::json& upload, const FileReply::Part& zip, std::optional<long long> scoreId)
{
    // Without a folder only the description is remembered; the bytes of the zip are not.
    if (folder_.empty()) {
        uploads_.push_back(upload);
        return true;
    }
    nlohmann::json kept = withoutToken(upload);
    // These two fields are what readKept looks for when it restores the scores.
    if (scoreId) {
        kept["scoreId"] = *scoreId;
        kept["score"] = kDemoScore;
    }
    // With the replace handler, bytes that are not UTF-8 become a substitute character; the
    // default handler would throw out of the request.
    const std::string record = kept.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::optional<std::uint64_t> number =
        StateFile::makeFolder(keptFolder())
            ? NumberedRecords::keep(lastKept_ + 1, [&](std::uint64_t next) { return keepAs(next, record, zip); })
            : std::nullopt;
    if (!number)
        return false;
    // Moves only on success, so after a failure the next upload starts from the same number.
    lastKept_ = *number;
    uploads_.push_back(upload);
    if (uploads_.size() > kRecordsReadBack)
        uploads_.erase(uploads_.begin());
    return true;
}

// Leaves both files or, as far as the undoing succeeds, neither. A number is tried as a pair, so a
// failed record must not leave its zip behind.
bool HomeworkSite::keepAs(std::uint64_t number, const std::string& record, const FileReply::Part& zip) const
{
    const fs::path zipFile = keptFolder() / (std::to_string(number) + ".zip");
    // The zip goes first: the record, which the restart reads, only ever names a zip that is whole.
    const bool spooled = !zip.spooledFile.empty();
    // A zip the server spooled to disk is moved into place; one held in memory is written out.
    if (!(spooled ? StateFile::moveInNew(zip.spooledFile, zipFile) : StateFile::create(zipFile, zip.bytes)))
        return false;
    if (StateFile::create(keptFolder() / (std::to_string(number) + ".json"), record))
        return true;
    // Renaming or removing can overwrite errno, so it is saved and put back for the caller to see
    // why the record failed.
    const int error = errno;
    std::error_code ec;
    if (spooled)
        fs::rename(zipFile, zip.spooledFile, ec);  // back where the next number takes it from
    else
        fs::remove(zipFile, ec);
    errno = error;
    return false;
}

std::vector<nlohmann::json> HomeworkSite::cards() const
{
    std::lock_guard lock(mutex_);
    return cards_.all();
}

// Parameters: domain, user id, worktype, exam id, homework id, the Base64 of the answers' JSON array.
SchoolServer::Reply HomeworkSite::answerCard(const SchoolServer::Request& request)
{
    const nlohmann::json& p = request.paras;
    std::optional<std::string> bytes;
    // Too few parameters, a sixth that is not text, or text that does not decode all leave bytes
    // empty and end in the refusal below. The size test also covers p[1] to p[4], used further
    // down.
    if (p.is_array() && p.size() >= 6 && p[5].is_string())
        bytes = fnd::Base64::decode(p[5].get<std::string>());
    nlohmann::json answers = bytes ? nlohmann::json::parse(*bytes, nullptr, false) : nlohmann::json();
    if (!answers.is_array()) {
        log_("submitCardAnswer refused: the answers do not decode");
        return {200, R"({"status":1})"};
    }
    nlohmann::json card = {{"userId", p[1]}, {"homeworkId", p[4]}, {"worktype", p[2]}, {"examId", p[3]},
                           {"answers", std::move(answers)}};
    // Decoding and parsing are finished by now, so the lock covers only the keeping.
    std::lock_guard lock(mutex_);
    if (!cards_.keep(card)) {
        log_("submitCardAnswer not kept");
        return {500, "the card could not be kept"};
    }
    log_("submitCardAnswer 0");
    return status0();
}

SchoolServer::Reply HomeworkSite::withCardScores(SchoolServer::Reply reply) const
{
    // The data folder writes the servers' single-quoted JSON; the answer keeps the quotes it came with.
    nlohmann::json list = nlohmann::json::parse(reply.body, nullptr, false);
    // Strict JSON is tried first; only when that fails are the quotes swapped and the text parsed
    // again.
    const bool singleQuoted = list.is_discarded();
    if (singleQuoted) {
        std::string text = reply.body;
        std::replace(text.begin(), text.end(), '\'', '"');
        list = nlohmann::json::parse(text, nullptr, false);
    }
    // Anything that is not a list goes back exactly as the wrapped handler gave it.
    if (!list.is_array())
        return reply;
    std::lock_guard lock(mutex_);
    // An item with a kept card numbered 3 gets kCardScoreBase + 3, as text. Items without a card,
    // or that are not objects, stay as they are.
    for (nlohmann::json& item : list)
        if (const auto number = item.is_object() ? cards_.lastOf(item.value("id", nlohmann::json())) : std::nullopt)
            item["scoreId"] = std::to_string(kCardScoreBase + static_cast<long long>(*number));
    // The whole list is written anew, so its keys come out sorted and its spacing is lost even
    // when no item gained a score id.
    reply.body = list.dump();
    if (singleQuoted)
        std::replace(reply.body.begin(), reply.body.end(), '"', '\'');
    return reply;
}

// For "12,15" the answer lists those of the two that are known, in the order asked; an unknown id
// is left out without an error.
SchoolServer::Reply HomeworkSite::answerScores(const SchoolServer::Request& request) const
{
    nlohmann::json list = nlohmann::json::array();
    const std::string ids =
        !request.paras.empty() && request.paras[0].is_string() ? request.paras[0].get<std::string>() : std::string();
    std::istringstream in(ids);
    std::string id;
    std::lock_guard lock(mutex_);
    // Ids are matched as exact text, so "012" does not find 12. The keys were made from numbers by
    // to_string, so stoll cannot fail on one that was found.
    while (std::getline(in, id, ','))
        if (auto found = scores_.find(id); found != scores_.end())
            list.push_back({{"scoreId", std::stoll(id)}, {"score", found->second}});
    log_("getHomeworkScore 200");
    return {200, nlohmann::json{{"scoreList", list}}.dump()};
}

}  // namespace schoolserver
