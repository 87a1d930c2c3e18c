#pragma once

#include "messaging/NoticeRows.h"
#include "platform/ui/ViewController.h"

#include <memory>

// The system and teacher notice list, one for the process. Not built yet as a screen: a title and a back
// button; it keeps the system news and the teachers' marking notices of the signed-in IM user, over the
// notice store.
class SystemAndTeacherReadViewController : public ui::ViewController {
public:
    static std::shared_ptr<SystemAndTeacherReadViewController> shareController();

    SystemAndTeacherReadViewController();

    const NoticeRows& dataSystemSource() const { return dataSystemSource_; }
    const NoticeRows& dataTeachersSource() const { return dataTeachersSource_; }
    // Replace the rows by the stored notices of the signed-in IM user; nothing without one.
    void loadDataTeachersSourceFromLocalDB();
    void loadDataSystemSourceFromLocalDB();
    // Add a notice found in a conversation at the top and store it, unless it is there already.
    void addNewSystemSource(NoticeRecord record);
    void addNewTeachersSource(NoticeRecord record);
    // Empties the rows; stored notices stay.
    void clear();

private:
    NoticeRows dataSystemSource_{NoticeStore::Kind::SystemNotices};
    NoticeRows dataTeachersSource_{NoticeStore::Kind::TeacherNotices};
};
