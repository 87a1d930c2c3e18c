#pragma once

#include "core/request/RequestSchool.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class DataSource;
class RequestObject;
class Student;

// What the central directory answered for the login screen's levels: the cities of the chosen province,
// the districts of the chosen city and the schools of the chosen district, as records and as the names
// the picker lists. The last answers are kept with the account data, so the next start offers them again.
class LoginSchoolLists {
public:
    // Takes a directory reply (cities, districts or schools by `type`); a reply that holds no list empties it.
    void apply(int type, const RequestObject& result);
    // The lists kept at the last login or lookup.
    void restore(const DataSource& data);
    void keep(DataSource& data) const;
    void clearNames();
    void clearSchoolNames() { schools_.clear(); }

    // The record of a row of each list (nullptr for a row outside it).
    const Student* city(int row) const;
    const nlohmann::json* district(int row) const;
    const Student* school(int row) const;
    // The server of the school whose name stands at `index` of the school names.
    std::optional<RequestSchool> schoolServer(std::size_t index) const;

    const std::vector<std::string>& cities() const { return cities_; }
    const std::vector<std::string>& districts() const { return districts_; }
    const std::vector<std::string>& schools() const { return schools_; }

private:
    std::vector<std::shared_ptr<Student>> cityInfos_;
    std::vector<std::string> cities_;
    nlohmann::json districtInfos_ = nlohmann::json::array();
    std::vector<std::string> districts_;
    std::vector<std::shared_ptr<Student>> domainInfos_;
    std::vector<std::string> schools_;
};
