#include "messaging/MineChallengeViewController.h"

#include "core/PlainScreen.h"
#include "messaging/NoticeStore.h"
#include "platform/services/ImClient.h"

std::shared_ptr<MineChallengeViewController> MineChallengeViewController::shareController()
{
    static const auto list = std::make_shared<MineChallengeViewController>();
    return list;
}

MineChallengeViewController::MineChallengeViewController()
{
    PlainScreen::setUp(*this, "我的挑战");
}

std::int64_t MineChallengeViewController::unreadCount() const
{
    return mineChallengeSource_.unreadCount() + mineAcceptChallengeSource_.unreadCount();
}

void MineChallengeViewController::loadChallengeSourceFromLocalDB()
{
    const std::string user = svc::ImClient::shared().loginUserName();
    if (user.empty()) return;
    mineChallengeSource_.replace(NoticeStore::shared().load(user, NoticeStore::Kind::SentChallenges));
    mineAcceptChallengeSource_.replace(NoticeStore::shared().load(user, NoticeStore::Kind::ReceivedChallenges));
}

void MineChallengeViewController::addNewChallengeSource(NoticeRecord record)
{
    mineAcceptChallengeSource_.add(std::move(record));
}

void MineChallengeViewController::clear()
{
    mineChallengeSource_.clear();
    mineAcceptChallengeSource_.clear();
}
