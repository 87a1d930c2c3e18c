/*
 * Turns messages into rows and searches the list of rows. Both ways of formatting go through
 * formatMessage, which moves chatTagDate_ on, so messages must be formatted in the order they will
 * be shown. The rows made are returned, not stored in rows_.
 */
#include "messaging/chat/ChatRows.h"

#include "messaging/chat/ChatTimeFormatter.h"
#include "messaging/chat/MessageModelManager.h"

#include <cstdlib>

std::vector<ChatRow> ChatRows::formatMessages(const std::vector<svc::ImMessage>& messages)
{
    // A whole list is made from its start, so it always opens with the time of its first message; a list
    // rebuilt after a reconnect (or a pull) would otherwise start with a bare message.
    chatTagDate_ = 0;
    std::vector<ChatRow> formatted;
    for (const auto& message : messages)
        for (auto& row : formatMessage(message)) formatted.push_back(std::move(row));
    return formatted;
}

std::vector<ChatRow> ChatRows::formatMessage(const svc::ImMessage& message)
{
    std::vector<ChatRow> formatted;
    // Measured from the last time row, not the last message: with messages at 0, 40 and 80 seconds
    // after a time row, the third gets a new one. A gap of exactly 60 seconds does not, and an
    // earlier message can, as the gap is absolute.
    if (std::llabs(message.timestamp - chatTagDate_) > kTimeRowGapMilliseconds) {
        formatted.emplace_back(ChatTimeFormatter::format(message.timestamp));
        chatTagDate_ = message.timestamp;
    }
    if (auto model = MessageModelManager::modelWithMessage(message)) formatted.emplace_back(std::move(model));
    return formatted;
}

std::shared_ptr<MessageModel> ChatRows::modelAt(std::size_t index) const
{
    if (index >= rows_.size()) return nullptr;
    const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&rows_[index]);
    return model ? *model : nullptr;
}

bool ChatRows::isTimeRow(std::size_t index) const
{
    return index < rows_.size() && std::holds_alternative<std::string>(rows_[index]);
}

std::optional<std::size_t> ChatRows::indexOfMessage(const std::string& messageId) const
{
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (const auto model = modelAt(i); model && model->messageId == messageId) return i;
    return std::nullopt;
}

std::vector<ChatRow> ChatRows::unshown(std::vector<ChatRow> made) const
{
    std::vector<ChatRow> kept;
    for (auto& row : made) {
        const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&row);
        if (model && *model && indexOfMessage((*model)->messageId)) {
            // Drops the time row made for the skipped message: time, A, time, B with A already
            // shown leaves time, B.
            if (!kept.empty() && std::holds_alternative<std::string>(kept.back())) kept.pop_back();
            continue;
        }
        kept.push_back(std::move(row));
    }
    return kept;
}

// Compares addresses, so another model of the same message is not found.
std::optional<std::size_t> ChatRows::indexOfModel(const MessageModel* model) const
{
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (modelAt(i).get() == model) return i;
    return std::nullopt;
}

std::vector<std::size_t> ChatRows::rowsToDelete(std::size_t index) const
{
    if (index >= rows_.size()) return {};
    std::vector<std::size_t> rows{index};
    const bool nextIsTimeOrEnd = index + 1 >= rows_.size() || isTimeRow(index + 1);
    // For time, A, time, B, deleting row 1 gives 1, 0; for time, A, B it gives 1 alone, as B still
    // needs the time. Highest first, so removing one does not shift the other.
    if (index > 0 && isTimeRow(index - 1) && nextIsTimeOrEnd) rows.push_back(index - 1);
    return rows;
}
