#pragma once

#include "platform/foundation/ArchiveValue.h"

#include <array>
#include <optional>
#include <string>

// The school chosen on the login screen as the user defaults keep it between starts: the title and the list
// index of each directory level, in the login screen's level order (province, city, school, district).
class LoginChoice {
public:
    static constexpr const char* kKey = "pcdsDic";
    static constexpr std::size_t kLevels = 4;

    std::array<std::string, kLevels> titles;
    std::array<int, kLevels> indices{-1, -1, -1, -1};

    // The stored choice; none when nothing is stored or it names no province.
    static std::optional<LoginChoice> stored();
    void store() const;

private:
    static LoginChoice from(const fnd::ArchiveDictionary& dictionary);
};
