#pragma once

#include <string>
#include <vector>

// The fixed tables of the login screen's directory: the provinces with their codes (row 0 the
// pseudo-province "Parlora", whose schools are fixed) and the five fixed schools with their domain
// codes and servers (the default and the second school server of the configuration).
class LoginDirectory {
public:
    static constexpr const char* kPseudoProvince = "Parlora";

    static const std::vector<std::string>& provinces();
    // "" for the pseudo-province, then "66" to "99".
    static const std::vector<std::string>& provinceSimp();
    static const std::vector<std::string>& schools();
    static const std::vector<std::string>& schoolSimp();
    // The base addresses of the fixed schools, read from the configuration each time.
    static std::vector<std::string> schoolUrls();
    // "servers.school": the default school server, also the guest's.
    static std::string defaultSchoolServer();
};
