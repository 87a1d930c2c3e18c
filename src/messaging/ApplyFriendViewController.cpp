#include "messaging/ApplyFriendViewController.h"

#include "core/PlainScreen.h"
#include "messaging/NoticeStore.h"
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
    const std::string user = svc::ImClient::shared().loginUserName();
    if (user.empty()) return;
    dataSource_.replace(NoticeStore::shared().load(user, NoticeStore::Kind::FriendRequests));
}

void ApplyFriendViewController::clear() { dataSource_.clear(); }
