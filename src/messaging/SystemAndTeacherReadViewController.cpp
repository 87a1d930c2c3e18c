#include "messaging/SystemAndTeacherReadViewController.h"

#include "core/PlainScreen.h"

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
    dataTeachersSource_.load();
}

void SystemAndTeacherReadViewController::loadDataSystemSourceFromLocalDB()
{
    dataSystemSource_.load();
}

void SystemAndTeacherReadViewController::addNewSystemSource(NoticeRecord record) { dataSystemSource_.add(std::move(record)); }
void SystemAndTeacherReadViewController::addNewTeachersSource(NoticeRecord record) { dataTeachersSource_.add(std::move(record)); }

void SystemAndTeacherReadViewController::clear()
{
    dataSystemSource_.clear();
    dataTeachersSource_.clear();
}
