#pragma once

#include "platform/foundation/Archivable.h"

#include <cstdint>
#include <string>

// The login and school-directory record: an outgoing login or parent-phone request, a login
// reply, or one city or school of the directory. Archived by field name (the directory lists
// live in DataSource's archive).
class Student : public fnd::Archivable {
public:
    std::string domainId;
    std::string domainName;
    std::string domainType;
    std::string parentsTelephone;
    std::string schoolUrl;
    std::int64_t cityId = 0;
    std::string cityName;
    std::int64_t userId = 0;
    std::string userName;
    std::string realName;
    std::string passWord;
    std::string classId;
    std::string classType;
    std::string className;
    std::string schoolType;
    std::int64_t loginCode = 0; // 0 accepted, -1 no such user, -2 wrong password, -3 server error, -4 wait
    std::int64_t retryAfter = 0; // with -4: the seconds before the password may be tried again; not archived
    std::string imPassword;     // the login reply's IM password; a secret, never archived
    std::string deviceToken;    // the login reply's token for this device (LoginTokens); a secret, never archived

    std::string archiveClassName() const override { return "Student"; }
    void encodeWithCoder(fnd::KeyedArchiver& coder) const override;
    void decodeWithCoder(const fnd::KeyedUnarchiver& coder) override;

private:
    template <class Self>
    static auto textFields(Self& self);
};
