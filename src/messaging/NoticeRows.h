#pragma once

#include "messaging/NoticeRecord.h"
#include "messaging/NoticeStore.h"

#include <cstdint>
#include <string>
#include <vector>

// The in-memory rows of a notice list, newest first, over one kind of the shared notice store: replaced
// from the store for the signed-in IM user, added to without repeating a notice (and stored when an IM user
// is known), counted, cleared (the store keeps its records).
class NoticeRows {
public:
    explicit NoticeRows(NoticeStore::Kind kind) : kind_(kind) {}

    const std::vector<NoticeRecord>& rows() const { return rows_; }
    // The stored notices of the signed-in IM user; nothing without one.
    void load();
    // Adds the record at the top and stores it, unless one with its id is there (then only its time is
    // renewed) or no IM user is signed in (then nothing: a notice is never kept without its owner); returns
    // whether it was added.
    bool add(NoticeRecord record);
    // Puts the record at the top in place of the one with its id, and stores it.
    void put(NoticeRecord record);
    // Puts the record in place of the row with its id (keeping its place), and stores it; false when no
    // row has that id.
    bool replace(NoticeRecord record);
    // Marks every unread row read, storing each; returns how many changed.
    int markAllRead();
    // Removes the row of that id from the list and the store.
    void remove(const std::string& id);
    const NoticeRecord* find(const std::string& id) const;
    std::int64_t unreadCount() const;
    void clear() { rows_.clear(); }

private:
    void store(const NoticeRecord& record) const;

    NoticeStore::Kind kind_;
    std::vector<NoticeRecord> rows_;
};
