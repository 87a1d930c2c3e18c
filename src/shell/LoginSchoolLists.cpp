/*
 * Holds the directory's answers for cities, districts and schools, each as records beside a list
 * of their names. apply() fills one level from a reply, while restore() and keep() move the
 * records from and to the account data. Names are derived from the records in the same order, so a
 * picker row finds its record by index.
 */
#include "shell/LoginSchoolLists.h"

#include "core/DataSource.h"
#include "core/ReplyValue.h"
#include "core/Student.h"
#include "core/request/RequestObject.h"
#include "core/request/RequestType.h"
#include "platform/foundation/ArchiveValue.h"
#include "platform/foundation/KeyedArchive.h"

namespace {

std::vector<std::string> namesOf(const std::vector<std::shared_ptr<Student>>& records, std::string Student::*field)
{
    std::vector<std::string> names;
    for (const auto& record : records) names.push_back((*record).*field);
    return names;
}

// The pointer is borrowed from the list and is valid only until that list is replaced by apply()
// or restore().
const Student* rowOf(const std::vector<std::shared_ptr<Student>>& list, int row)
{
    return row < 0 || row >= static_cast<int>(list.size()) ? nullptr : list[static_cast<std::size_t>(row)].get();
}

} // namespace

void LoginSchoolLists::apply(int type, const RequestObject& result)
{
    if (type == kRequestTypeGetCities) {
        auto cities = result.object<std::vector<std::shared_ptr<Student>>>();
        // A reply without a city list leaves an empty vector, so the previous province's cities do
        // not linger.
        cityInfos_ = cities ? *cities : decltype(cityInfos_)();
        cities_ = namesOf(cityInfos_, &Student::cityName);
    } else if (type == kRequestTypeGetDistrictByCity) {
        districtInfos_ = nlohmann::json::array();
        districts_.clear();
        const nlohmann::json* reply = result.json();
        // A missing reply, or one that is no object, becomes a null value here and so yields no
        // districts.
        const nlohmann::json info = reply && reply->is_object() ? reply->value("info", nlohmann::json()) : nlohmann::json();
        for (const nlohmann::json& district : info.is_array() ? info : nlohmann::json::array()) {
            // Skipped entries are left out of both lists, which keeps row numbers equal in records
            // and names.
            if (!district.is_object()) continue;
            districtInfos_.push_back(district);
            districts_.push_back(ReplyValue::text(district, "name"));
        }
    } else {
        // Any type other than cities or districts is read as a school list, so the caller has to
        // filter the types.
        auto schools = result.object<std::vector<std::shared_ptr<Student>>>();
        domainInfos_ = schools ? *schools : decltype(domainInfos_)();
        schools_ = namesOf(domainInfos_, &Student::domainName);
    }
}

void LoginSchoolLists::restore(const DataSource& data)
{
    cityInfos_ = fnd::ArchiveValue(data.lastCities).objectsAs<Student>();
    districtInfos_ = nlohmann::json::array();
    // Entries that are no dictionaries are dropped before the names are built, so names and
    // records still match.
    for (const fnd::ArchiveValue& district : data.lastDistricts)
        if (district.isDictionary()) districtInfos_.push_back(fnd::KeyedArchive::toJson(district));
    domainInfos_ = fnd::ArchiveValue(data.lastSchools).objectsAs<Student>();
    cities_ = namesOf(cityInfos_, &Student::cityName);
    districts_.clear();
    for (const nlohmann::json& district : districtInfos_) districts_.push_back(ReplyValue::text(district, "name"));
    schools_ = namesOf(domainInfos_, &Student::domainName);
}

void LoginSchoolLists::keep(DataSource& data) const
{
    data.lastCities = fnd::ArchiveValue::fromObjects(cityInfos_).asArray();
    // Emptied first, because the loop appends and repeated calls would otherwise pile up
    // districts.
    data.lastDistricts.clear();
    for (const nlohmann::json& district : districtInfos_) data.lastDistricts.push_back(fnd::KeyedArchive::fromJson(district));
    data.lastSchools = fnd::ArchiveValue::fromObjects(domainInfos_).asArray();
}

void LoginSchoolLists::clearNames()
{
    // Only the names go. The records stay, so city(), district() and school() still answer for
    // their rows.
    cities_.clear();
    districts_.clear();
    schools_.clear();
}

const Student* LoginSchoolLists::city(int row) const
{
    return rowOf(cityInfos_, row);
}

const nlohmann::json* LoginSchoolLists::district(int row) const
{
    if (row < 0 || row >= static_cast<int>(districtInfos_.size())) return nullptr;
    return &districtInfos_[static_cast<std::size_t>(row)];
}

const Student* LoginSchoolLists::school(int row) const
{
    return rowOf(domainInfos_, row);
}

std::optional<RequestSchool> LoginSchoolLists::schoolServer(std::size_t index) const
{
    // Checked against the names, not the records: after clearNames() no index finds a server.
    if (index >= schools_.size()) return std::nullopt;
    // The record is found by its name, and its address and domain id together form the request's
    // target.
    for (const auto& record : domainInfos_)
        if (record->domainName == schools_[index]) return RequestSchool{record->schoolUrl, record->domainId};
    return std::nullopt;
}
