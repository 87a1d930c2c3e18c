/*
 * Turns parsed JSON replies into account records. Directory replies share one loop over the "info"
 * array, with a small function for each kind that fills a record. A login reply is written into a
 * record the caller already has, and applyLogin does not check the result itself, so
 * hasLoginResult has to be asked first. Bind replies produce a new record.
 */
#include "core/request/StudentReply.h"

#include "core/ReplyValue.h"
#include "core/Student.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <regex>

namespace {

std::vector<std::shared_ptr<Student>> infoRecords(const nlohmann::json& reply,
                                                  const std::function<void(Student&, const nlohmann::json&)>& fill)
{
    std::vector<std::shared_ptr<Student>> records;
    // value() throws when the reply is not an object, so callers must pass one; a missing key
    // gives an empty array and so no records.
    const nlohmann::json info = reply.value("info", nlohmann::json::array());
    if (!info.is_array())
        return records;
    for (const nlohmann::json& item : info) {
        // Entries that are not objects are skipped, so the list can be shorter than the array and
        // positions need not match.
        if (!item.is_object())
            continue;
        auto student = std::make_shared<Student>();
        fill(*student, item);
        records.push_back(student);
    }
    return records;
}

std::int64_t integer32(const nlohmann::json& reply, const char* key)
{
    // Keeps the low 32 bits as a signed number: 4294967295 becomes -1.
    return static_cast<std::int32_t>(ReplyValue::integer(reply, key));
}

}  // namespace

std::vector<std::shared_ptr<Student>> StudentReply::schools(const nlohmann::json& reply)
{
    return infoRecords(reply, [](Student& s, const nlohmann::json& item) {
        s.domainId = ReplyValue::text(item, "id");
        s.domainName = ReplyValue::text(item, "name");
        s.schoolUrl = ReplyValue::text(item, "url");
    });
}

std::vector<std::shared_ptr<Student>> StudentReply::cities(const nlohmann::json& reply)
{
    return infoRecords(reply, [](Student& s, const nlohmann::json& item) {
        s.cityId = ReplyValue::integer(item, "id");
        s.cityName = ReplyValue::text(item, "name");
    });
}

bool StudentReply::hasLoginResult(const nlohmann::json& reply)
{
    const auto found = reply.find("result");
    if (found == reply.end())
        return false;
    if (found->is_number())
        return true;
    if (!found->is_string())
        return false;
    // The whole text must match: " +12 " and "-1" pass, while "", "1.5" and "12a" do not.
    static const std::regex decimal(R"(\s*[+-]?[0-9]+\s*)");
    return std::regex_match(found->get<std::string>(), decimal);
}

void StudentReply::applyLogin(Student& s, const nlohmann::json& reply)
{
    s.loginCode = integer32(reply, "result");
    s.retryAfter = integer32(reply, "retryAfter");
    s.userId = integer32(reply, "userId");
    s.userName = ReplyValue::text(reply, "alias");
    s.realName = ReplyValue::text(reply, "realName");
    s.domainId = ReplyValue::text(reply, "domain");
    s.domainName = ReplyValue::text(reply, "domainName");
    s.domainType = ReplyValue::text(reply, "domainType");
    s.parentsTelephone = ReplyValue::text(reply, "parentsTelephone");
    s.schoolType = ReplyValue::text(reply, "schoolType");
    s.classId = ReplyValue::text(reply, "cls");
    s.imPassword = ReplyValue::text(reply, "imPassword");
    s.deviceToken = ReplyValue::text(reply, "deviceToken");
}

std::shared_ptr<Student> StudentReply::bindRecord(const nlohmann::json& reply, bool rebind)
{
    auto s = std::make_shared<Student>();
    // The two replies use different keys for the id and the domain, and the id is not cut to 32
    // bits as it is in applyLogin.
    s->userId = ReplyValue::integer(reply, rebind ? "userId" : "stuId");
    s->userName = ReplyValue::text(reply, "alias");
    s->domainId = ReplyValue::text(reply, rebind ? "domain" : "domainId");
    s->domainName = ReplyValue::text(reply, "domainName");
    s->domainType = ReplyValue::text(reply, "domainType");
    s->parentsTelephone = ReplyValue::text(reply, "parentsTelephone");
    s->schoolType = ReplyValue::text(reply, "schoolType");
    // One of these two fields is filled; the other keeps the value a new Student starts with.
    if (rebind)
        s->classId = ReplyValue::text(reply, "cls");
    else
        s->schoolUrl = ReplyValue::text(reply, "domainUrl");
    return s;
}
