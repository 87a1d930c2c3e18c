#include "shell/LoginAccount.h"

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/ImCredentials.h"
#include "core/Student.h"
#include "platform/foundation/Configuration.h"
#include "shell/LoginDirectory.h"

void LoginAccount::install(const Student& reply, const RequestSchool& school)
{
    AppInfo& info = *DataSource::sharedDataSource()->appInfo();
    info.userId = reply.userId;
    info.userName = reply.userName;
    info.realName = reply.realName;
    info.passWord = reply.passWord;
    // The account belongs to the school the login went to.
    info.domainId = reply.domainId.empty() ? school.domainId : reply.domainId;
    info.domainName = reply.domainName;
    info.domainType = reply.domainType;
    info.schoolType = reply.schoolType;
    info.classId = reply.classId;
    info.parentsTelephone = reply.parentsTelephone;
    info.schoolUrl = school.baseUrl;
    ImCredentials::keepPassword(reply.imPassword);
}

void LoginAccount::installGuest(const std::string& userName)
{
    Student guest;
    guest.userName = userName;
    guest.realName = userName;
    guest.passWord = fnd::Configuration::shared()->string("accounts.guestPassword");
    guest.domainId = LoginDirectory::schoolSimp().back();
    guest.domainName = LoginDirectory::kPseudoProvince;
    install(guest, {LoginDirectory::defaultSchoolServer(), guest.domainId});
}
