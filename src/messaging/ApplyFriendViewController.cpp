#include "messaging/ApplyFriendViewController.h"

#include "core/PlainScreen.h"
#include "core/AppClock.h"
#include "platform/foundation/JsonInput.h"
#include "platform/services/ImClient.h"

std::shared_ptr<ApplyFriendViewController> ApplyFriendViewController::shareController()
{
    static const auto list = std::make_shared<ApplyFriendViewController>();
    return list;
}

ApplyFriendViewController::ApplyFriendViewController()
{
    PlainScreen::setUp(*this, "好友申请");
}

void ApplyFriendViewController::loadDataSourceFromLocalDB()
{
    dataSource_.load();
}

const NoticeRecord* ApplyFriendViewController::loadDataSourceFromLocalDB(const std::string& applicant) const
{
    if (svc::ImClient::shared().loginUserName().empty()) return nullptr;
    return dataSource_.find(applicant);
}

void ApplyFriendViewController::addNewApply(const nlohmann::json& record)
{
    if (!record.is_object()) return;
    const std::string applicant = fnd::JsonInput::text(record, "username");
    if (applicant.empty()) return;
    nlohmann::json content = record;
    if (const NoticeRecord* known = loadDataSourceFromLocalDB(applicant); known && known->content.is_object())
        content["applyMessage"] = known->content.value("applyMessage", nlohmann::json(""));
    const bool treated = fnd::JsonInput::integer(record, "isread") != 0;
    const auto now = static_cast<std::int64_t>(AppClock::now().secondsSince1970 * 1000);
    dataSource_.put(NoticeRecord{applicant, applicant, std::move(content), treated, now});
}

void ApplyFriendViewController::deleteEntityWithUserName(const std::string& applicant) { dataSource_.remove(applicant); }

void ApplyFriendViewController::clear() { dataSource_.clear(); }
