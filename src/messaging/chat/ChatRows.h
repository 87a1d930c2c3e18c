#pragma once

#include "messaging/chat/MessageModel.h"
#include "platform/services/ImMessage.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// One row of the chat: a time row (its text) or a message row (its model).
using ChatRow = std::variant<std::string, std::shared_ptr<MessageModel>>;

// The chat's rows, oldest first, and their making: a time row goes before a message more than 60 seconds
// from the last time row made (`chatTagDate`), then the message's row. A whole list (`formatMessages`)
// starts afresh, so its first message always has a time row; the messages appended after it
// (`formatMessage`) carry its last time row over. Formatting reads no screen state but `chatTagDate`, so it runs on the chat's serial queue;
// `rows` belongs to the main loop.
class ChatRows {
public:
    static constexpr std::int64_t kTimeRowGapMilliseconds = 60'000;

    std::vector<ChatRow> formatMessages(const std::vector<svc::ImMessage>& messages);
    std::vector<ChatRow> formatMessage(const svc::ImMessage& message);
    std::int64_t chatTagDate() const { return chatTagDate_; }

    std::vector<ChatRow>& rows() { return rows_; }
    const std::vector<ChatRow>& rows() const { return rows_; }
    // The model of a message row, null for a time row or a row beyond the end.
    std::shared_ptr<MessageModel> modelAt(std::size_t index) const;
    // The first row of the message, if any.
    std::optional<std::size_t> indexOfMessage(const std::string& messageId) const;
    std::optional<std::size_t> indexOfModel(const MessageModel* model) const;
    // `made` without the rows of messages that have a row already, each with the time row made just before it.
    std::vector<ChatRow> unshown(std::vector<ChatRow> made) const;
    // The rows that go when the message row at `index` is deleted, highest first: the row itself, and the
    // time row before it when the row after it is missing or a time row.
    std::vector<std::size_t> rowsToDelete(std::size_t index) const;

private:
    bool isTimeRow(std::size_t index) const;

    std::int64_t chatTagDate_ = 0;
    std::vector<ChatRow> rows_;
};
