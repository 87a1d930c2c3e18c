#include "messaging/MineChallengeViewController.h"

#include "core/PlainScreen.h"
#include "platform/foundation/JsonInput.h"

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
    mineChallengeSource_.load();
    mineAcceptChallengeSource_.load();
}

void MineChallengeViewController::addNewChallengeSource(NoticeRecord record)
{
    const bool sent = record.content.is_object() && fnd::JsonInput::integer(record.content, "vs") == 1;
    (sent ? mineChallengeSource_ : mineAcceptChallengeSource_).add(std::move(record));
}

void MineChallengeViewController::clear()
{
    mineChallengeSource_.clear();
    mineAcceptChallengeSource_.clear();
}
