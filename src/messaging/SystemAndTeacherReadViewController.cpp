#include "messaging/SystemAndTeacherReadViewController.h"

#include "core/PlainScreen.h"
#include "messaging/NoticeStore.h"
#include "platform/services/ImClient.h"

namespace {

void loadInto(NoticeRows& rows, NoticeStore::Kind kind)
{
    const std::string user = svc::ImClient::shared().loginUserName();
    if (!user.empty()) rows.replace(NoticeStore::shared().load(user, kind));
}

} // namespace

std::shared_ptr<SystemAndTeacherReadViewController> SystemAndTeacherReadViewController::shareController()
{
    static const auto list = std::make_shared<SystemAndTeacherReadViewController>();
    return list;
}

SystemAndTeacherReadViewController::SystemAndTeacherReadViewController()
{
    PlainScreen::setUp(*this, "系统消息");
}

void SystemAndTeacherReadViewController::loadDataTeachersSourceFromLocalDB()
{
    loadInto(dataTeachersSource_, NoticeStore::Kind::TeacherNotices);
}

void SystemAndTeacherReadViewController::loadDataSystemSourceFromLocalDB()
{
    loadInto(dataSystemSource_, NoticeStore::Kind::SystemNotices);
}

void SystemAndTeacherReadViewController::addNewSystemSource(NoticeRecord record) { dataSystemSource_.add(std::move(record)); }
void SystemAndTeacherReadViewController::addNewTeachersSource(NoticeRecord record) { dataTeachersSource_.add(std::move(record)); }

void SystemAndTeacherReadViewController::clear()
{
    dataSystemSource_.clear();
    dataTeachersSource_.clear();
}
