#pragma once

#include "messaging/NoticeStore.h"

#include <filesystem>
#include <memory>

namespace svc {
class SqliteDatabase;
}

// The notice store of the application: the file "UIDemo.sqlite" in Documents, one table per entity
// (SystemCallEntity, TeachersEntity, ChallengeEntity, ApplyEntity), every row owned by the IM user who
// received it (`receiverUsername`). A notice is one row per owner and id (a challenge per owner, direction
// and id); saving it again replaces the row. Each write is one transaction, so a store cut off mid-write
// opens with every notice saved before.
class SqliteNoticeStore : public NoticeStore {
public:
    static constexpr const char* kFileName = "UIDemo.sqlite";

    // Opens the store in Documents; null when the file cannot be opened.
    static std::shared_ptr<SqliteNoticeStore> openStandard();
    static std::shared_ptr<SqliteNoticeStore> open(const std::filesystem::path& file);
    // Installs the store of Documents as the shared one (the launch's notice-store set-up).
    static void setUp();

    ~SqliteNoticeStore() override;

    std::vector<NoticeRecord> load(const std::string& imUserName, Kind kind) override;
    void save(const std::string& imUserName, Kind kind, const NoticeRecord& record) override;
    void remove(const std::string& imUserName, Kind kind, const std::string& id) override;

private:
    explicit SqliteNoticeStore(std::unique_ptr<svc::SqliteDatabase> database);

    std::unique_ptr<svc::SqliteDatabase> database_;
};
